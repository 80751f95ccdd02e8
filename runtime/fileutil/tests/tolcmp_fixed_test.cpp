// The fixed-layout tolerance compare over 26-line fixture pairs: the scale
// of line 2 on line 7, the wider tolerances of lines 22-24 and 26, the
// matrices of lines 10-12 and 16-18 and the directives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/tolcmp.h"
#include "runtime/fileutil/tests/compare_dir.h"

namespace {

// Line n (from 1) of the base fixture: identity matrices on 10-12 and
// 16-18, "v n.0" elsewhere, line 2 with first value 8 (scale 2).
std::vector<std::string> base_lines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 26; ++n) {
    std::string line = "v " + std::to_string(n) + ".0\n";
    if ((n >= 10 && n <= 12) || (n >= 16 && n <= 18)) {
      const int r = n >= 16 ? n - 16 : n - 10;
      line = "";
      for (int c = 0; c < 3; ++c) line += c == r ? "1.0 " : "0.0 ";
      line += "\n";
    }
    lines.push_back(line);
  }
  lines[1] = "8.0 1.0\n";
  return lines;
}

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l;
  return text;
}

class TolcmpFixedTest : public CompareDirTest {
 protected:
  // Line n of file 1 and of file 2 replaced; the compare's result.
  int32_t compare(std::vector<std::pair<int, std::pair<std::string, std::string>>> changes,
                  const std::string& head1 = "") {
    std::vector<std::string> a = base_lines(), b = base_lines();
    for (const auto& change : changes) {
      a[change.first - 1] = change.second.first;
      b[change.first - 1] = change.second.second;
    }
    write("a.txt", head1 + join(a));
    write("b.txt", join(b));
    remove((dir_ / "dbgfile.dat").c_str());
    return tolerance_compare_fixed_layout("a.txt", "b.txt");
  }
};

TEST_F(TolcmpFixedTest, TolerancePerLine) {
  const struct {
    int line;
    const char *a, *b, *line2;
    int32_t result;
  } cases[] = {
      {5, "1.0\n", "1.000005\n", "8.0\n", 0},  // relative 1e-5
      {5, "1.0\n", "1.00002\n", "8.0\n", 1},
      {5, "0.000001\n", "0.000009\n", "8.0\n", 0},  // both small: absolute 1e-5
      {5, "0.000001\n", "0.000012\n", "8.0\n", 1},
      {7, "1.0\n", "1.000015\n", "8.0\n", 0},     // scale 2: 2e-5
      {7, "1.0\n", "1.000015\n", "1.0\n", 1},     // scale 1
      {7, "1.0\n", "1.000000001\n", "0.0\n", 1},  // scale t: t * t
      {7, "1.0\n", "1.00000000001\n", "0.0\n", 0},
      {7, "1.0\n", "1.000015\n", "-8.0\n", 0},  // the magnitude's cube root
      {23, "1.0\n", "1.000015\n", "8.0\n", 0},  // at least 2e-5
      {21, "1.0\n", "1.000015\n", "8.0\n", 1},
      {26, "10.0\n", "10.015\n", "8.0\n", 0},  // 0.002 in degrees
      {25, "10.0\n", "10.015\n", "8.0\n", 1},
      {5, "a 1.0\n", "b 1.0\n", "8.0\n", 0},  // only reals are compared
      {5, "abc\n", "abc\n", "8.0\n", 0},
      {5, "abc\n", "abd\n", "8.0\n", 1},
      {5, "1.0 2.0\n", "1.0\n", "8.0\n", 1},  // counts differ
      {5, "1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0\n", "1.0 2.0 3.0 4.0 5.0 6.0 7.0 9.0\n", "8.0\n", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compare({{c.line, {c.a, c.b}}, {2, {c.line2, c.line2}}}), c.result)
        << "line " << c.line << ": " << c.a << " vs " << c.b << " with line 2 " << c.line2;
}

TEST_F(TolcmpFixedTest, DifferingLineIsReportedWhole) {
  EXPECT_EQ(compare({{5, {"x 1.0\n", "x 1.1\n"}}}), 1);
  EXPECT_EQ(read("dbgfile.dat"),
            kMark +
                "\n\n\n      ***** Tolerance Compare File *****\n\n  File_1: a.txt     File_2: b.txt\n"
                "\nLine: 5 Differ: \n  x 1.0\n             VS \n  x 1.1\n\n"
                "\n\n\n      **********************************\n     Total num of diff lines: 1\n");
}

TEST_F(TolcmpFixedTest, MatricesCompareByTheirDiagonals) {
  // A zero diagonal: element by element against the absolute tolerance.
  const std::string zero = "0.0 1.0 0.0\n";
  EXPECT_EQ(compare({{10, {zero, zero}}, {11, {zero, "0.0 1.000005 0.0\n"}}, {12, {zero, zero}}}), 0);
  EXPECT_EQ(compare({{10, {zero, zero}}, {11, {zero, "0.0 1.0001 0.0\n"}}, {12, {zero, zero}}}), 1);
  EXPECT_NE(read("dbgfile.dat")
                .find("\nLine: 11 Differ: \n  \t\t  0.000000e+00  1.000000e+00  0.000000e+00\n"
                      "             VS \n  \t\t  0.000000e+00  1.000100e+00  0.000000e+00\n\n"),
            std::string::npos);
  // Diagonals 1000 and 1: the element (16, 2) is judged against the square
  // root of their product, 31.6, the element (16, 1) against 1000.
  const std::string big = "1000.0 1.0 0.0\n";
  EXPECT_EQ(compare({{16, {big, "1000.005 1.0003 0.0\n"}}}), 0);
  EXPECT_EQ(compare({{16, {big, "1000.005 1.0004 0.0\n"}}}), 1);
  // Rows 17 and 18 both differ: two differing lines.
  EXPECT_EQ(compare({{17, {"0.0 1.0 0.0\n", "0.0 1.1 0.0\n"}}, {18, {"0.0 0.0 1.0\n", "0.0 0.0 1.1\n"}}}), 1);
  EXPECT_NE(read("dbgfile.dat").find("\nLine: 17 Differ"), std::string::npos);
  EXPECT_NE(read("dbgfile.dat").find("\nLine: 18 Differ"), std::string::npos);
  EXPECT_NE(read("dbgfile.dat").find("Total num of diff lines: 2\n"), std::string::npos);
  // Matrix lines with too few or too many numbers stay in bounds.
  EXPECT_EQ(compare({{10, {"1.0\n", "1.0\n"}}, {11, {"0.0 1.0 0.0 5.0 6.0 7.0 8.0\n", "0.0 1.0 0.0\n"}}}), 0);
}

TEST_F(TolcmpFixedTest, FileComparedWithItselfAgrees) {
  // "2E994" reads as infinity: inf - inf is NaN, which exceeds no
  // tolerance, on plain lines, through the scale and in the matrices.
  const struct {
    int line;
    const char* text;
  } cases[] = {
      {5, "2E994\n"},
      {5, "-2E994 1.0 2E994\n"},
      {2, "2E994 1.0\n"},                  // scale infinite
      {7, "2E994\n"},                      // under the base scale
      {23, "2E994\n"},                     // at least 2e-5
      {26, "-2E994\n"},                    // in degrees
      {10, "2E994 0.0 0.0\n"},             // an infinite diagonal
      {11, "0.0 1.0 -2E994\n"},            // off the diagonal
      {17, "2E994 2E994 2E994\n"},         // both
      {18, "1e308 -1e308 1e308\n"},        // finite, the products overflow
      {5, "1.7976931348623157e308 0.0\n"}  // the largest finite value
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = base_lines();
    lines[c.line - 1] = c.text;
    write("self.txt", join(lines));
    remove((dir_ / "dbgfile.dat").c_str());
    EXPECT_EQ(tolerance_compare_fixed_layout("self.txt", "self.txt"), 0) << "line " << c.line << ": " << c.text;
    EXPECT_FALSE(exists("dbgfile.dat")) << "line " << c.line << ": " << c.text;
  }
  // Two files holding the same infinite numbers agree too, and a finite
  // difference beside them is still found.
  EXPECT_EQ(compare({{5, {"2E994 1.0\n", "2E994 1.0\n"}}, {16, {"2E994 0.0 0.0\n", "2E994 0.0 0.0\n"}}}), 0);
  EXPECT_EQ(compare({{5, {"2E994 1.0\n", "2E994 1.1\n"}}}), 1);
  EXPECT_EQ(compare({{16, {"2E994 0.0 0.0\n", "2E994 0.0 0.0\n"}}, {17, {"0.0 1.0 0.0\n", "0.0 1.1 0.0\n"}}}), 1);
  EXPECT_NE(read("dbgfile.dat").find("\nLine: 17 Differ"), std::string::npos);
  EXPECT_EQ(read("dbgfile.dat").find("\nLine: 16 Differ"), std::string::npos);
}

TEST_F(TolcmpFixedTest, DirectivesSetTheOneTolerance) {
  const struct {
    const char* head;
    int32_t result;
  } cases[] = {
      {"", 1},
      {"<< ABS_EPS 1.0\n", 1},
      {"<< mp_eps 1e-3\n", 0},
      {"<< REL_EPS 1e-3\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compare({{5, {"1.0\n", "1.0005\n"}}}, c.head), c.result) << c.head;
}

}  // namespace
