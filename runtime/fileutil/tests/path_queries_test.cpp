// Questions about names on an emulated drive: directory or not, present,
// writable, a plain file by directory search.
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileutil/file_settings.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/is_directory.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "emu/win32/files/fileattr.h"

namespace {

class PathQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive_.mkdir("dir"));
    ASSERT_TRUE(drive_.mkdir("dir/sub"));
    ASSERT_TRUE(drive_.touch("dir/file.txt"));
    ASSERT_TRUE(drive_.touch("dir/noext"));
    ASSERT_TRUE(drive_.mkdir("dir/d.x"));
    ASSERT_TRUE(drive_.touch("dir/ro.txt"));
    chmod(drive_.disk("dir/ro.txt").c_str(), 0444);
    ASSERT_TRUE(drive_.mkdir("rodir"));
    chmod(drive_.disk("rodir").c_str(), 0555);
  }
  TempDrive drive_;
};

TEST_F(PathQueries, IsDirectoryCutsOneDelimiterInTheCallersText) {
  const struct {
    const char* path;
    const char* after;  // the caller's text after the call
    int32_t answer;
  } cases[] = {
      {"T:\\", "T:\\", 1},                          // a drive root stays whole
      {"T:\\dir\\", "T:\\dir", 1},                  // one delimiter goes
      {"T:\\dir/", "T:\\dir", 1},                   //
      {"T:\\dir\\sub\\\\", "T:\\dir\\sub\\\\", 1},  // a doubled one stays
      {"T:\\dir\\file.txt", "T:\\dir\\file.txt", 0},
      {"T:\\dir\\file.txt\\", "T:\\dir\\file.txt", 0},
      {"T:\\missing\\", "T:\\missing", 0},
      {"Q:\\", "Q:\\", 0},  // a drive with nothing in it
      {"\\", "\\", 1},      // the current drive's root
      {"", "", 0},
  };
  for (const auto& c : cases) {
    char path[64];
    strcpy(path, c.path);
    EXPECT_EQ(is_directory(path), c.answer) << c.path;
    EXPECT_STREQ(path, c.after) << c.path;
  }
  EXPECT_EQ(is_directory(nullptr), 0);
  // The caller's error mode is back after the call.
  const UINT previous = SetErrorMode(0x8000);
  char missing[] = "Q:\\x";
  is_directory(missing);
  EXPECT_EQ(SetErrorMode(previous), 0x8000u);
}

TEST_F(PathQueries, NamesAskedOfTheFileAccessLayer) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  const struct {
    const char* name;
    int32_t is_dir, kind, exists, can_write;
  } cases[] = {
      {"dir", 1, 1, 1, 1},
      {"dir/sub/", 1, 1, 1, 1},
      {"dir/file.txt", 0, 2, 1, 1},
      {"DIR/FILE.TXT", 0, 2, 1, 1},
      {"dir/ro.txt", 0, 2, 1, 0},
      {"rodir", 1, 1, 1, 0},
      {"dir/missing.txt", 0, -1, 0, 0},
      {"missing/x", 0, -1, 0, 0},
  };
  // A super-user writes into the read-only directory all the same.
  const bool bits_bind = ::access(drive_.disk("rodir").c_str(), W_OK) != 0;
  for (const auto& c : cases) {
    const std::u16string name = TempDrive::wide(c.name);
    const int32_t can_write = std::string(c.name) == "rodir" && !bits_bind ? 1 : c.can_write;
    EXPECT_EQ(is_dir_name_w(name.c_str()), c.is_dir) << c.name;
    EXPECT_EQ(path_kind_w(name.c_str()), c.kind) << c.name;
    EXPECT_EQ(file_exists_w(name.c_str()), c.exists) << c.name;
    EXPECT_EQ(file_access(TempDrive::win(c.name).c_str(), 0) != 0, c.exists != 0) << c.name;
    EXPECT_EQ(file_access(TempDrive::win(c.name).c_str(), 2) != 0, can_write != 0) << c.name;
    if (c.is_dir) {
      EXPECT_EQ(dir_is_writable_w(name.c_str()), can_write) << c.name;
    }
  }
  // Names that make no handle.
  const std::u16string too_long = TempDrive::wide(std::string(300, 'n'));
  for (const char16_t* bad : {static_cast<const char16_t*>(nullptr), u"", too_long.c_str()}) {
    EXPECT_EQ(is_dir_name_w(bad), 0);
    EXPECT_EQ(path_kind_w(bad), -1);
    EXPECT_EQ(file_exists_w(bad), 0);
  }
  EXPECT_EQ(file_access(nullptr, 0), 0);
  EXPECT_EQ(file_access("", 0), 0);
}

TEST_F(PathQueries, DirectoryInDirectory) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  const std::u16string dir = TempDrive::wide("dir");
  const std::u16string dir_slash = TempDrive::wide("dir/");
  EXPECT_EQ(is_dir_in_dir_w(dir.c_str(), u"sub"), 1);
  EXPECT_EQ(is_dir_in_dir_w(dir_slash.c_str(), u"sub"), 1);
  EXPECT_EQ(is_dir_in_dir_w(dir.c_str(), u"file.txt"), 0);
  EXPECT_EQ(is_dir_in_dir_w(dir.c_str(), u"missing"), 0);
  // Directory and name that do not fit the 260 units of a joined name.
  EXPECT_EQ(is_dir_in_dir_w(dir.c_str(), std::u16string(260, u's').c_str()), 0);
}

TEST_F(PathQueries, PlainFileBySearch) {
  // A name of 77 bytes fits the 80-byte search with ".*"; the file is made
  // so that a search cut at 79 bytes would find it.
  const std::string stem = "dir/" + std::string(70, 'p');  // T:\ + 74 = 77 bytes
  ASSERT_TRUE(drive_.touch(stem + ".t"));
  ASSERT_TRUE(drive_.touch(stem + "q"));
  const struct {
    std::string name;
    int32_t plain;
  } cases[] = {
      {TempDrive::win("dir/file.txt"), 1},
      {TempDrive::win("dir/file"), 1},     // searched as file.*
      {TempDrive::win("dir/noext"), 1},    // noext.* finds noext
      {TempDrive::win("dir/sub"), 0},      // a directory
      {TempDrive::win("dir/d.x"), 0},      //
      {TempDrive::win("dir/missing"), 0},  //
      {TempDrive::win("dir/*.txt"), 1},    // the first entry found decides
      {TempDrive::win(stem), 1},           // 77 bytes and ".*": 79 with the terminator
      {TempDrive::win(stem + "q"), 0},     // 78 bytes, no room for ".*"
      {TempDrive::win(stem + ".t"), 1},    // 79 bytes with a point
      {TempDrive::win(stem + ".tx"), 0},   // 80 bytes: not cut to the file of 79
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(is_plain_file(c.name.c_str()), c.plain) << c.name;
  EXPECT_EQ(is_plain_file(nullptr), 0);
}

}  // namespace
