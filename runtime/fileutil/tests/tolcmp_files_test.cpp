// The ordered and unordered tolerance compares over fixture pairs: results,
// the exact "dbgfile.dat" and console texts, directives and skipped lines.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/tolcmp.h"
#include "runtime/fileutil/tests/compare_dir.h"

namespace {

// Goes to the console at the start of a compare, whether the files agree or not, and never into
// the report.
const std::string kAnnounce = "\n   File_1 is: a.txt\n   File_2 is: b.txt\n";
// Written ahead of the first differing line. The summary's own heading below is the same but for
// five spaces before File_1 instead of two, so the exact texts tell which of them was written.
const std::string kReportHead = "\n\n\n      ***** Tolerance Compare File *****\n\n  File_1: a.txt     File_2: b.txt\n";
const std::string kSummaryHead =
    "\n\n\n      ***** Tolerance Compare File *****\n\n     File_1: a.txt     File_2: b.txt\n";
const std::string kStars = "\n\n\n      **********************************\n";

class TolcmpFilesTest : public CompareDirTest {
 protected:
  // Both inputs are written anew, but "dbgfile.dat" stays, so a second call within a test adds to
  // the report of the first.
  int32_t ordered(const std::string& a, const std::string& b, int32_t blank = 0, int32_t mixed = 0,
                  double abs_tol = 1e-6, double rel_tol = 1e-6) {
    write("a.txt", a);
    write("b.txt", b);
    return tolerance_compare_files("a.txt", "b.txt", blank, mixed, abs_tol, rel_tol);
  }
  int32_t unordered(const std::string& a, const std::string& b, int32_t blank = 0) {
    write("a.txt", a);
    write("b.txt", b);
    return tolerance_compare_unordered("a.txt", "b.txt", blank, 0, 1e-6, 1e-6);
  }
};

TEST_F(TolcmpFilesTest, AgreeingPairsLeaveNoReport) {
  const struct {
    const char *a, *b;
  } cases[] = {
      {"x 1.0 2\ny abc\n", "x 1.0 2\ny abc\n"},
      {"! comment\n\n  1.0 2.0\n< marked\nx< marked too\n3 4\n", "1.0 2.0\n\t!c\n3 4"},
      {"<< ABS_EPS 0.5 REL_EPS 0.5\nx 1.0\n", "x 1.3\n"},
      {"x 1.0\n", "<< ABS_EPS 0.5 REL_EPS 0.5\nx 1.3\n"},
      {"name* 1.0\n", "name_long 1.0\n"},
      {"a b &\n  &\nc\n", "a b &\n x y z\nc\n"},
      {"x 1.0\r\ny 2\r\n", "x 1.0\ny 2\n"},  // read as text: CR LF ends a line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ordered(c.a, c.b), 0) << c.a;
    EXPECT_FALSE(exists("dbgfile.dat")) << c.a;
  }
  // The capture gathers the output of all the pairs, so only its beginning is compared.
  EXPECT_EQ(console.out.substr(0, kAnnounce.size()), kAnnounce);
}

TEST_F(TolcmpFilesTest, DifferingTokenIsReportedWithTheSummary) {
  const std::string report =
      kReportHead + "\nLine: 2    Differ: 2.0   2.5" + kStars + "     Total num of diff lines: 1\n";
  EXPECT_EQ(ordered("x 1.0\ny 2.0\n", "x 1.0\ny 2.5\n", 0, 0, 1e-3, 1e-3), 1);
  // The differing tokens go to the report alone; the console gets just the total.
  EXPECT_EQ(read("dbgfile.dat"), kMark + report);
  EXPECT_EQ(console.out, kAnnounce + "     Total num of diff lines: 1\n");
  // A second compare appends.
  EXPECT_EQ(ordered("x 1.0\ny 2.0\n", "x 1.0\ny 2.5\n", 0, 0, 1e-3, 1e-3), 1);
  // The mark stands once, at the start of the file, while the heading is repeated for each
  // compare.
  EXPECT_EQ(read("dbgfile.dat"), kMark + report + report);
}

TEST_F(TolcmpFilesTest, ExtraLineGivesLineCountsOnly) {
  // The '!' line is skipped, so the second file counts 3 lines, not 4. The two shared lines agree,
  // so no line was reported and the heading is the summary's.
  EXPECT_EQ(ordered("1\n2\n", "1\n2\n3\n! not counted\n"), 1);
  const std::string counts = "     !!! Line Counts Are Different !!!\n     File_1 : 2    File_2 = 3\n";
  EXPECT_EQ(read("dbgfile.dat"), kMark + kSummaryHead + kStars + counts);
  EXPECT_EQ(console.out, kAnnounce + counts);
}

TEST_F(TolcmpFilesTest, RestOfTheLongerLineIsReportedAgainstABlank) {
  EXPECT_EQ(ordered("a b c\n", "a b\n"), 1);
  EXPECT_EQ(read("dbgfile.dat"),
            kMark + kReportHead + "\nLine: 1    Differ:  c\n    " + kStars + "     Total num of diff lines: 1\n");
  EXPECT_EQ(ordered("a\n", "a b\n"), 1);
  // Searched for rather than compared whole, as the report of the first compare is still in the
  // file.
  EXPECT_NE(read("dbgfile.dat").find("\nLine: 1    Differ:      b\n"), std::string::npos);
}

TEST_F(TolcmpFilesTest, BlankCheckCountsSeparatorsInOrderOnly) {
  // The comma alone counts as 1 blank, the comma with its space as 2.
  EXPECT_EQ(ordered("1,2\n", "1, 2\n", 1), 1);
  EXPECT_NE(read("dbgfile.dat").find("\nLine: 1    Differ:  1 blanks     2 blanks "), std::string::npos);
  // Removed so that the check at the end speaks for the two compares that follow.
  remove((dir_ / "dbgfile.dat").c_str());
  EXPECT_EQ(ordered("1,2\n", "1, 2\n", 0), 0);
  EXPECT_EQ(unordered("1,2\n", "1, 2\n", 1), 0);
  EXPECT_FALSE(exists("dbgfile.dat"));
}

TEST_F(TolcmpFilesTest, UnorderedFindsLinesAnywhere) {
  EXPECT_EQ(unordered("1.0\n2.0\n3.0\n", "3.0\n1.0\n2.0\n"), 0);
  EXPECT_FALSE(exists("dbgfile.dat"));
  // 2.0 is missing from the second file and 2.5 from the first: two misses, halved to one
  // differing line. Each is reported with the line number in its own file, '<' for the first and
  // '>' for the second.
  EXPECT_EQ(unordered("1.0\n2.0\n3.0\n", "3.0\n2.5\n1.0\n"), 1);
  EXPECT_EQ(read("dbgfile.dat"), kMark + kReportHead + "\nLine: 2    Differ: <   2.0\n" +
                                     "\nLine: 2    Differ: >   2.5\n" + kStars + "     Total num of diff lines: 1\n");
  EXPECT_EQ(console.out.substr(0, kAnnounce.size()), kAnnounce);
  // One extra line is one miss: half of it is no differing line, so the
  // summary brings its own heading, and the line counts tell the difference.
  remove((dir_ / "dbgfile.dat").c_str());
  EXPECT_EQ(unordered("1.0\n2.0\n", "2.0\n1.0\n3.0\n"), 1);
  EXPECT_EQ(read("dbgfile.dat"), kMark + kReportHead + "\nLine: 3    Differ: >   3.0\n" + kSummaryHead + kStars +
                                     "     !!! Line Counts Are Different !!!\n     File_1 : 2    File_2 = 3\n");
}

TEST_F(TolcmpFilesTest, UnorderedDirectivesOfTheSearchedFileApply) {
  // The second file's directive widens the tolerance for its own lines.
  EXPECT_EQ(unordered("x 1.3\n", "<< ABS_EPS 0.5 REL_EPS 0.5\nx 1.0\n"), 0);
  // Without the directive 0.3 is far beyond 1e-6. This also shows that the widened tolerance does
  // not outlast its compare.
  EXPECT_EQ(unordered("x 1.3\n", "x 1.0\n"), 1);
}

TEST_F(TolcmpFilesTest, MissingFileGivesNineAndWritesNothing) {
  write("a.txt", "1\n");
  for (auto compare : {tolerance_compare_files, tolerance_compare_unordered}) {
    EXPECT_EQ(compare("a.txt", "none.txt", 0, 0, 0, 0), 9);
    EXPECT_EQ(compare("none.txt", "a.txt", 0, 0, 0, 0), 9);
  }
  EXPECT_EQ(tolerance_compare_fixed_layout("a.txt", "none.txt"), 9);
  EXPECT_FALSE(exists("dbgfile.dat"));
}

TEST_F(TolcmpFilesTest, UnopenableReportStillCounts) {
  // A directory of that name keeps the report from being opened; the result and the console total
  // must not depend on it.
  ASSERT_TRUE(dir_.mkdir("dbgfile.dat"));
  EXPECT_EQ(ordered("1.0\n", "2.0\n"), 1);
  EXPECT_EQ(console.out, kAnnounce + "     Total num of diff lines: 1\n");
}

TEST_F(TolcmpFilesTest, LongLinesStayInBounds) {
  std::string numbers;
  for (int i = 0; i < 150; ++i) numbers += std::to_string(i) + ".5 ";
  std::string changed = numbers;
  // The character replaced is the decimal point, at offset 787 of 790, so 149.5 becomes 14975. A
  // compare that cut the line short would miss it and return 0.
  changed[changed.size() - 3] = '7';  // the last number, past the first 299 bytes
  EXPECT_EQ(ordered(numbers + "\n", numbers + "\n"), 0);
  EXPECT_EQ(ordered(numbers + "\n", changed + "\n"), 1);
  EXPECT_EQ(unordered(numbers + "\n", changed + "\n"), 1);
}

}  // namespace
