// The list-file reader on small files: names trimmed, upper-cased and cut
// (models) or stripped of a leading slash (categories), "#" as empty, and
// what 100-byte line buffers make of long lines (their first 99 bytes kept,
// each still one line), short files and a file that ends after a name line.
#include "plugin/list_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "plugin/tests/plugin_test_env.h"

namespace {

// Each case writes literal bytes to one scratch file, runs ReadListFile over it and compares the
// collected rows with the expected ones, so the order and number of the entries count as much as
// their text. Read truncates and rewrites the same path on every call, so nothing of an earlier
// case stays in the file. Row holds plain copies of an entry's three strings, which makes the
// results comparable after the reader has returned. The missing-file test calls the reader
// directly, because Read would create the file first.
struct Row {
  std::string name, description, third;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints {NUT|nut
// desc|} and not the raw bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.name << "|" << r.description << "|" << r.third << "}"; }

// An entry can start only on the fourth line. The reader still passes these lines through its
// buffers, which is why their text can turn up in an entry that the file cuts short.
constexpr const char* kHeader = "header 1\nheader 2\nheader 3\n";

std::vector<Row> Read(const std::string& bytes, ListFileKind kind) {
  const std::string path = PluginEnvironment::root() + "/list.mnu";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before ReadListFile opens it. Binary mode keeps the \r and \n bytes exactly as the case
  // spells them.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::vector<Row> rows;
  ReadListFile(path.c_str(), kind, [&](const ListFileEntry& e) {
    // The texts are copied into std::string here, because the entry is only a reference lent to
    // the callback.
    rows.push_back({e.name.GetString(), e.description.GetString(), e.third.GetString()});
  });
  return rows;
}

TEST(ListFile, ModelNames) {
  const std::string d99(99, 'd');
  const std::string a99(99, 'A');
  // Upper case because model names are: 4,000 times 'n' plus ".prt.3" is cut to 99 bytes, so the
  // extension is lost and 99 times 'N' remains.
  const std::string n99(99, 'N');
  // In the first case "  bolt_m10.prt.2 \t" is trimmed and cut at its second point, giving
  // BOLT_M10.PRT, while "a.b" has one point and keeps it. The third line "  #  " is trimmed before
  // it is compared, so it counts as empty too.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Row> rows;
  } cases[] = {
      {"blanks, versions, no point, one point",
       std::string(kHeader) + "  bolt_m10.prt.2 \t\n  Hex bolt  \n  x  \nnut\nnut desc\n#\na.b\nab\n  #  \n",
       {{"BOLT_M10.PRT", "Hex bolt", "x"}, {"NUT", "nut desc", ""}, {"A.B", "ab", ""}}},
      {"a blank name takes its three lines and adds no row",
       std::string(kHeader) + "   \nlost\n#\npin.prt\npin\n#\n",
       {{"PIN.PRT", "pin", ""}}},
      {"the end right after a name line: the previous entry's other lines",
       std::string(kHeader) + "a.prt\nfirst\nthird\nb.prt\n",
       {{"A.PRT", "first", "third"}, {"B.PRT", "first", "third"}}},
      {"a name line alone after the header takes the header's lines",
       std::string(kHeader) + "only.prt",
       {{"ONLY.PRT", "header 2", "header 3"}}},
      {"a 120-character description keeps its first 99 bytes and stays one line",
       std::string(kHeader) + "p1.prt\n" + std::string(120, 'd') + "\nt1\np2.prt\ndesc2\n#\n",
       {{"P1.PRT", d99, "t1"}, {"P2.PRT", "desc2", ""}}},
      {"a 5,000-character description makes no rows of its pieces",
       std::string(kHeader) + "p1.prt\n" + std::string(5000, 'A') + "\n#\np2.prt\ndesc2\n#\n",
       {{"P1.PRT", a99, ""}, {"P2.PRT", "desc2", ""}}},
      {"long name, third and header lines, and a line of exactly 99 bytes",
       std::string(300, 'h') + "\nh2\n" + std::string(99, 'h') + "\n" + std::string(4000, 'n') + ".prt.3\n" + d99 +
           "\n" + std::string(250, 't') + "\nb.prt\nb\n#\n",
       {{n99, d99, std::string(99, 't')}, {"B.PRT", "b", ""}}},
      {"CRLF ends after 98 and after 200 bytes",
       "h1\r\nh2\r\nh3\r\na.prt\r\n" + std::string(98, 'd') + "\r\n" + std::string(200, 'x') +
           "\r\nb.prt\r\nb\r\n#\r\n",
       {{"A.PRT", std::string(98, 'd'), std::string(99, 'x')}, {"B.PRT", "b", ""}}},
      {"a long last line without a line end",
       std::string(kHeader) + "a.prt\na\n" + std::string(500, 't'),
       {{"A.PRT", "a", std::string(99, 't')}}},
      {"CRLF line ends", "h1\r\nh2\r\nh3\r\nbolt.prt.7\r\nhex bolt\r\n#\r\n", {{"BOLT.PRT", "hex bolt", ""}}},
      {"double-byte names: trail bytes 0x5C and 'a' stay",
       std::string(kHeader) + "  \xB1\x61\xB1\x5C.prt.1  \n\xCB\xB5\xC3\xF7\n#\n\xB1\x5C\n\xB1\x5C\n\xB1\x5C\n",
       {{"\xB1\x61\xB1\x5C.PRT", "\xCB\xB5\xC3\xF7", ""}, {"\xB1\x5C", "\xB1\x5C", "\xB1\x5C"}}},
      {"fewer than three lines", "h1\nh2\n", {}},
      {"the header alone", kHeader, {}},
      {"an empty file", "", {}},
  };
  // EXPECT lets the loop go on after a failure, so the text of the case is needed to tell which
  // one failed.
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes, ListFileKind::kModels), c.rows) << c.what;
}

TEST(ListFile, CategoryNames) {
  // One leading slash of either kind goes: two backslashes before "twice" leave "\TWICE", and the
  // inner slash of "a/b" stays. The point in "deep.groove" cuts nothing, unlike in model names.
  // The literal is split after \x5C because the compiler would read the following "ab" as more hex
  // digits of the escape.
  const std::string lines = std::string(kHeader) +
                            "\\Bearing_6000\nball\n#\n/deep.groove\n\n#\n\\\\twice\nx\n#\n a/b \n\n#\n"
                            "\\\xB1\x5C"
                            "ab\n\n#\n\\\n\n#\n";
  EXPECT_EQ(Read(lines, ListFileKind::kCategories), (std::vector<Row>{{"BEARING_6000", "ball", ""},
                                                                      {"DEEP.GROOVE", "", ""},
                                                                      {"\\TWICE", "x", ""},
                                                                      {"A/B", "", ""},
                                                                      // and "\\" alone leaves an empty name: no row
                                                                      {"\xB1\x5C"
                                                                       "AB",
                                                                       "", ""}}));
}

TEST(ListFile, MissingFileGivesNoEntry) {
  // One counter serves both calls, so zero at the end proves that neither the missing file nor the
  // empty path reached the callback.
  int entries = 0;
  ReadListFile((PluginEnvironment::root() + "/no such.mnu").c_str(), ListFileKind::kModels,
               [&](const ListFileEntry&) { ++entries; });
  ReadListFile("", ListFileKind::kModels, [&](const ListFileEntry&) { ++entries; });
  EXPECT_EQ(entries, 0);
}

}  // namespace
