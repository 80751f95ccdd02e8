// The self-contained name parser and the extension splitter against
// Python's ntpath on generated names (data/name_parse_ntpath.tsv, written
// by gen_name_parse_cases.py), and the readings where the two differ by
// design, each a row of its own.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"

namespace {

std::u16string utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k < n; k++) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    out.push_back(static_cast<char16_t>(cp));  // the generator keeps to single units
    i += n;
  }
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::u16string text(const char16_t* p) { return p != nullptr ? std::u16string(p) : std::u16string(); }

struct OsParts {
  std::u16string head, name, extension;
};

// parse_os_filename in ntpath's terms: the directory without its last '\'.
OsParts parse_os(const std::u16string& name) {
  char16_t *directory = nullptr, *base = nullptr, *extension = nullptr, *version = nullptr;
  EXPECT_EQ(0, parse_os_filename(name.c_str(), &directory, &base, &extension, &version));
  OsParts p{text(directory), text(base), text(extension)};
  if (!p.head.empty()) p.head.pop_back();
  return p;
}

TEST(NameParseNtpath, GeneratedNamesAgree) {
  std::ifstream in(FILEUTIL_TEST_DATA "/name_parse_ntpath.tsv");
  ASSERT_TRUE(in.good());
  int os_rows = 0, ext_rows = 0, failures = 0;
  for (std::string line; std::getline(in, line) && failures < 20;) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = fields(line);
    SCOPED_TRACE(f[1]);
    if (f[0] == "o") {
      ASSERT_EQ(5u, f.size());
      os_rows++;
      const OsParts ours = parse_os(utf16(f[1]));
      std::u16string head = utf16(f[2]), root = utf16(f[3]), ext = utf16(f[4]);
      // ntpath keeps the '\' of a name in the root directory; an extension
      // of its own is one without the point, and a trailing point is none.
      if (head == u"\\") head.clear();
      if (ext == u".") ext.clear();
      if (!ext.empty()) ext.erase(0, 1);
      const bool same = ours.head == head && ours.name == root && ours.extension == ext;
      EXPECT_TRUE(same);
      if (!same) failures++;
    } else {
      ASSERT_EQ("e", f[0]);
      ASSERT_EQ(4u, f.size());
      ext_rows++;
      const std::u16string name = utf16(f[1]);
      std::vector<char16_t> base(name.size() + 1), extension(name.size() + 1);
      ASSERT_EQ(0, split_name_ext_w(name.c_str(), base.data(), extension.data()));
      const std::u16string ext = utf16(f[3]);
      const bool same = utf16(f[2]) == base.data() && (ext.empty() ? u"" : ext.substr(1)) == extension.data();
      EXPECT_TRUE(same);
      if (!same) failures++;
    }
  }
  EXPECT_EQ(10000, os_rows);
  EXPECT_EQ(10000, ext_rows);
}

// Where the readings differ by design.
TEST(NameParseNtpath, NamedDifferences) {
  struct Row {
    const char* why;
    std::u16string name;
    OsParts ours;  // ntpath: split head, then splitext of the tail
    OsParts ntpath;
  } rows[] = {
      {"a second point starts a version, and c is none: all name",
       u"d\\a.b.c",
       {u"d", u"a.b.c", u""},
       {u"d", u"a.b", u"c"}},
      {"a version number after the second point", u"a.b.3", {u"", u"a", u"b"}, {u"", u"a.b", u"3"}},
      {"one leading dot belongs to the name, the next starts the extension",
       u"..x",
       {u"", u".", u"x"},
       {u"", u"..x", u""}},
      {"ntpath lets any run of leading dots open the name", u"...x.y", {u"", u"...x.y", u""}, {u"", u"...x", u"y"}},
      {"'/' is an ordinary character here", u"x/y.z", {u"", u"x/y", u"z"}, {u"x", u"y", u"z"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const OsParts ours = parse_os(row.name);
    EXPECT_EQ(row.ours.head, ours.head);
    EXPECT_EQ(row.ours.name, ours.name);
    EXPECT_EQ(row.ours.extension, ours.extension);
  }
  // The extension splitter takes the last point, leading ones included,
  // where ntpath skips the leading dots.
  char16_t base[8], extension[8];
  ASSERT_EQ(0, split_name_ext_w(u".x", base, extension));
  EXPECT_EQ(u"", std::u16string(base));  // ntpath: ".x" and no extension
  EXPECT_EQ(u"x", std::u16string(extension));
}

}  // namespace
