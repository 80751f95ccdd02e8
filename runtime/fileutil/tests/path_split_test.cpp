// The narrow file-name splitter and composer, the version cutter and the
// short labels of recent files: their edge cases and the inputs that must
// be refused.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

namespace {

std::string or_null(const char* part) { return part != nullptr ? part : "(null)"; }

TEST(SplitFileName, Parts) {
  struct Row {
    const char* name;
    const char* directory;
    const char* base;
    const char* extension;
    const char* version;
  } rows[] = {
      {"C:\\dir\\part.prt.3", "C:\\dir\\", "part", "prt", "3"},
      {".cfg.1", nullptr, ".cfg", "1", nullptr},    // a leading dot belongs to the name
      {"a;2", nullptr, "a;2", nullptr, nullptr},    // ';' counts only after the extension's dot
      {"a.prt;7", nullptr, "a", "prt", "7"},        // ';' when no second dot follows
      {"a.b.c.d", nullptr, "a", "b", "c.d"},        // the version keeps further dots
      {"x/y.txt", nullptr, "x/y", "txt", nullptr},  // '/' is an ordinary character
      {"dir\\", "dir\\", nullptr, nullptr, nullptr},
      {"a.", nullptr, "a", nullptr, nullptr},
      {"", nullptr, nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char* parts[4] = {};
    ASSERT_EQ(0, split_file_name(row.name, &parts[0], &parts[1], &parts[2], &parts[3]));
    EXPECT_EQ(or_null(row.directory), or_null(parts[0]));
    EXPECT_EQ(or_null(row.base), or_null(parts[1]));
    EXPECT_EQ(or_null(row.extension), or_null(parts[2]));
    EXPECT_EQ(or_null(row.version), or_null(parts[3]));
  }
}

// A name over 260 bytes, or a part over its buffer (39, 39, 31 bytes):
// 11, and neither the out pointers nor the last result change.
TEST(SplitFileName, RefusesWhatDoesNotFit) {
  const std::string rows[] = {
      std::string(261, 'a'),
      std::string(40, 'n') + ".prt",
      "n." + std::string(40, 'e'),
      "n.e." + std::string(32, '9'),
  };
  char* base = nullptr;
  ASSERT_EQ(0, split_file_name("kept.prt", nullptr, &base, nullptr, nullptr));
  for (const std::string& name : rows) {
    SCOPED_TRACE(name);
    char sentinel[] = "x";
    char* parts[4] = {sentinel, sentinel, sentinel, sentinel};
    EXPECT_EQ(11, split_file_name(name.c_str(), &parts[0], &parts[1], &parts[2], &parts[3]));
    for (char* part : parts) EXPECT_EQ(sentinel, part);
    EXPECT_STREQ("kept", base);
  }
  // The limits themselves fit.
  char* parts[4] = {};
  EXPECT_EQ(0, split_file_name((std::string(39, 'n') + "." + std::string(39, 'e') + "." + std::string(31, '9')).c_str(),
                               &parts[0], &parts[1], &parts[2], &parts[3]));
  EXPECT_EQ(31u, strlen(parts[3]));
}

TEST(BuildFullName, Forms) {
  struct Row {
    const char *host, *drive, *directory, *name, *extension;
    int32_t version;
    const char* out;
  } rows[] = {
      {"srv", "c", "\\data\\", "x", nullptr, 0, "\\\\srv\\c\\data\\x"},
      {"srv", "c", "\\data\\", "x", "prt", 2, "\\\\srv\\c\\data\\x.prt.2"},
      {"srv", "c", "\\data", "x", "prt", 0, "\\\\srv\\c\\data\\x.prt"},
      {nullptr, "d", "\\data\\", "x", "", -1, "d:\\data\\x"},
      {nullptr, "d", "\\data", "x", "asm", 12, "d:\\data\\x.asm.12"},
      {"", "", "", "x", "prt", 3, "x.prt.3"},  // no host, drive or directory: the name alone
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    char out[FILEUTIL_NAME_MAX];
    EXPECT_EQ(0, build_full_name(row.host, row.drive, row.directory, row.name, row.extension, row.version, out));
    EXPECT_STREQ(row.out, out);
  }
  EXPECT_EQ(3, build_full_name("h", "c", "\\d", "x", nullptr, 0, nullptr));
}

// The current drive and directory, and a relative directory made full,
// come from the C library of the emulation; "C:" is "/" there.
TEST(BuildFullName, CurrentDriveAndDirectory) {
  char cwd[FILEUTIL_NAME_MAX];
  ASSERT_NE(nullptr, btk_getcwd(cwd, sizeof cwd));
  char out[FILEUTIL_NAME_MAX];
  ASSERT_EQ(0, build_full_name(nullptr, "q", nullptr, "x", nullptr, 0, out));
  std::string dir = cwd + 2;
  EXPECT_EQ("q:" + dir + (dir.back() == '\\' ? "" : "\\") + "x", out);
  char full[FILEUTIL_NAME_MAX];
  ASSERT_NE(nullptr, btk_fullpath(full, "rel", sizeof full));
  ASSERT_EQ(0, build_full_name(nullptr, nullptr, "rel", "x", nullptr, 1, out));
  EXPECT_EQ(std::string(1, full[0]) + ":" + (full + 2) + "\\x.1", out);
}

char* failing_getcwd(char*, int32_t) { return nullptr; }

// A current or full directory that cannot be had, or a result of 260 bytes
// or more: non-zero and out empty.
TEST(BuildFullName, FailuresLeaveOutEmpty) {
  char out[FILEUTIL_NAME_MAX] = "stale";
  const btk_getcwd_fn saved = btk_port_table.getcwd;
  btk_port_table.getcwd = failing_getcwd;
  EXPECT_EQ(11, build_full_name("srv", "c", nullptr, "x", nullptr, 0, out));
  btk_port_table.getcwd = saved;
  EXPECT_STREQ("", out);

  strcpy(out, "stale");
  const std::string deep(300, 'd');  // _fullpath has 260 bytes
  EXPECT_EQ(11, build_full_name(nullptr, "c", deep.c_str(), "x", nullptr, 0, out));
  EXPECT_STREQ("", out);

  strcpy(out, "stale");
  const std::string long_name(255, 'n');
  EXPECT_EQ(1, build_full_name(nullptr, "c", "\\d\\", long_name.c_str(), nullptr, 0, out));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, build_full_name(nullptr, "c", "\\d\\", std::string(254, 'n').c_str(), nullptr, 0, out));
  EXPECT_EQ(259u, strlen(out));
}

TEST(SplitVersionW, Suffixes) {
  struct Row {
    const char16_t* text;
    int32_t version;
    const char16_t* base;
  } rows[] = {
      {u"part.prt;2", 2, u"part.prt"},
      {u"part.prt.2", 2, u"part.prt"},
      {u"a.0", 0, u"a.0"},
      {u"a.-1", -1, u"a"},
      {u"a.7x", 7, u"a"},
      {u".5", 0, u".5"},                // the mark may not be the first character
      {u"a.prt;x.3", 0, u"a.prt;x.3"},  // ';' is the mark when there is one
      {u"a.2147483647", 2147483647, u"a"},
      {u"a.-2147483648", -2147483647 - 1, u"a"},
      {u"a.2147483648", 0, u"a.2147483648"},  // beyond an int: no version, never a wrapped one
      {u"a.99999999999999999999", 0, u"a.99999999999999999999"},
      {u"a.-", 0, u"a.-"},
      {u"abc", 0, u"abc"},
      {u"", 0, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
    int32_t version = -99;
    char16_t base[64];
    split_version_w(row.text, &version, base);
    EXPECT_EQ(row.version, version);
    EXPECT_EQ(std::u16string(row.base), base);
  }
}

TEST(SplitPathW, Outs) {
  struct Row {
    const char16_t* path;
    const char16_t *host, *device, *directory, *name, *extension;
    int32_t version;
  } rows[] = {
      {u"C:\\dir\\part.prt.3", u"", u"C", u"\\dir\\", u"part", u"prt", 3},
      {u"\\\\srv\\share\\d\\x.asm;4", u"srv", u"share", u"\\d\\", u"x", u"asm", 4},
      {u"\\\\srv\\share", u"srv", u"share", u"", u"", u"", 0},
      {u"\\\\srv", u"", u"", u"", u"", u"", 0},
      {u"$vol\\dir\\f.txt", u"", u"vol", u"\\dir\\", u"f", u"txt", 0},
      {u"a/b\\c/d.e", u"", u"", u"a/b\\c/", u"d", u"e", 0},
      {u".cfg", u"", u"", u"", u".cfg", u"", 0},
      {u"", u"", u"", u"", u"", u"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path, row.path + std::char_traits<char16_t>::length(row.path)));
    char16_t host[FILEUTIL_PATH_UNITS], device[FILEUTIL_PATH_UNITS], directory[FILEUTIL_PATH_UNITS],
        name[FILEUTIL_PATH_UNITS], extension[FILEUTIL_PATH_UNITS];
    int32_t version = -1;
    split_path_w(row.path, host, device, directory, name, extension, &version);
    EXPECT_EQ(std::u16string(row.host), host);
    EXPECT_EQ(std::u16string(row.device), device);
    EXPECT_EQ(std::u16string(row.directory), directory);
    EXPECT_EQ(std::u16string(row.name), name);
    EXPECT_EQ(std::u16string(row.extension), extension);
    EXPECT_EQ(row.version, version);
  }
}

TEST(SplitPathW, OptionalOuts) {
  char16_t name[FILEUTIL_PATH_UNITS], extension[FILEUTIL_PATH_UNITS] = u"old";
  int32_t version = 5;
  // Without a name out: extension empty and version 0, nothing split.
  split_path_w(u"C:\\d\\a.prt.3", nullptr, nullptr, nullptr, nullptr, extension, &version);
  EXPECT_EQ(std::u16string(), extension);
  EXPECT_EQ(0, version);
  // Without a directory out the name step sees the whole path.
  split_path_w(u"d\\a.prt.3", nullptr, nullptr, nullptr, name, extension, &version);
  EXPECT_EQ(std::u16string(u"d\\a"), name);
  EXPECT_EQ(3, version);
}

// A path over 263 units is refused: every out empty, version 0.
TEST(SplitPathW, RefusesLongPaths) {
  const std::u16string fits = u"C:\\" + std::u16string(254, u'd') + u"\\a.prt";  // 263 units
  const std::u16string over = fits + u"x";
  char16_t device[FILEUTIL_PATH_UNITS], name[FILEUTIL_PATH_UNITS], extension[FILEUTIL_PATH_UNITS];
  int32_t version = 9;
  split_path_w(fits.c_str(), nullptr, device, nullptr, name, extension, &version);
  EXPECT_EQ(std::u16string(u"C"), device);
  split_path_w(over.c_str(), nullptr, device, nullptr, name, extension, &version);
  EXPECT_EQ(std::u16string(), device);
  EXPECT_EQ(std::u16string(), name);
  EXPECT_EQ(std::u16string(), extension);
  EXPECT_EQ(0, version);
}

TEST(MruShortLabel, Labels) {
  const std::u16string twenty = u"abcdefghijklmnopqrst";
  struct Row {
    std::u16string path;
    int32_t width;
    int32_t result;
    std::u16string out;
  } rows[] = {
      {u"C:\\Program Files\\Vendor\\App\\data\\file.txt", 30, 1, u"C:\\Program Files\\...\\file.txt"},
      // The head would end right before the tail: the whole path, cut.
      {u"a\\" + twenty, 10, 1, u"a\\abcde..."},
      // No separator: the first width-3 characters and "...".
      {twenty, 8, 1, u"abcde..."},
      // Once the next leading element does not fit, trailing ones are taken.
      {u"C:\\aaaaaaaaaa\\b\\c\\f.txt", 16, 1, u"C:\\...\\b\\c\\f.txt"},
      {u"/usr/local/share/doc/readme", 20, 1, u"/usr/.../doc/readme"},
      {u"C:\\short", 8, 0, u"C:\\short"},  // fits: copied unchanged
      {u"C:\\short", 100, 0, u"C:\\short"},
      // Widths 1 and 2 keep only the dots that fit.
      {twenty, 2, 1, u".."},
      {u"a\\" + twenty, 1, 1, u"."},
      {twenty, 3, 1, u"..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path.begin(), row.path.end()) + " width " + std::to_string(row.width));
    char16_t out[FILEUTIL_PATH_UNITS] = u"#";
    EXPECT_EQ(row.result, mru_short_label(row.path.c_str(), out, row.width));
    EXPECT_EQ(row.out, out);
    EXPECT_LE(std::char_traits<char16_t>::length(out), static_cast<size_t>(row.width));
  }
}

TEST(MruShortLabel, InvalidInput) {
  char16_t out[FILEUTIL_PATH_UNITS] = u"#";
  const std::u16string over(264, u'a');
  EXPECT_EQ(0, mru_short_label(nullptr, out, 10));
  EXPECT_EQ(0, mru_short_label(u"a", nullptr, 10));
  EXPECT_EQ(0, mru_short_label(u"a", out, 0));
  EXPECT_EQ(0, mru_short_label(u"a", out, -5));
  EXPECT_EQ(0, mru_short_label(over.c_str(), out, 10));
  EXPECT_EQ(std::u16string(u"#"), out);
  // The same buffer in and out.
  char16_t both[FILEUTIL_PATH_UNITS] = u"C:\\Program Files\\Vendor\\App\\data\\file.txt";
  EXPECT_EQ(1, mru_short_label(both, both, 30));
  EXPECT_EQ(std::u16string(u"C:\\Program Files\\...\\file.txt"), both);
}

}  // namespace
