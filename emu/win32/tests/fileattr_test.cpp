/*
 * Checks the attributes and error codes GetFileAttributes gives for names on a drive letter mapped
 * to a temporary folder. The fixture maps T: before each of its tests and unmaps it afterwards;
 * the tests make entries on disk with chosen modes, dots and links, then ask for them by Windows
 * names. The error mode test needs no drive and puts back the mode it found.
 */
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"
#include "emu/win32/files/reparse.h"

namespace {

class FileAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
  }
  void TearDown() override {
    // Gives RoDir its write permission back before tmp is destroyed. In a test that made no such
    // folder the chmod fails, and its result is ignored.
    chmod((tmp / "RoDir").c_str(), 0755);
    emu_drive_map('T', nullptr);
  }
  TempDir tmp;
};

TEST_F(FileAttributes, ComeFromTypeModeAndName) {
  ASSERT_TRUE(tmp.mkdir("Dir"));
  ASSERT_TRUE(tmp.mkdir("RoDir"));
  ASSERT_TRUE(tmp.mkdir(".hiddendir"));
  ASSERT_TRUE(tmp.touch("plain.txt", 0644));
  ASSERT_TRUE(tmp.touch("readonly.txt", 0444));
  ASSERT_TRUE(tmp.touch("groupwrite.txt", 0575));  // only the owner's write bit counts
  ASSERT_TRUE(tmp.touch(".hidden", 0644));
  ASSERT_TRUE(tmp.touch(".hidden_ro", 0400));
  ASSERT_EQ(chmod((tmp / "RoDir").c_str(), 0555), 0);
  ASSERT_EQ(symlink((tmp / "Dir").c_str(), (tmp / "link").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "readonly.txt").c_str(), (tmp / "link_ro").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "plain.txt").c_str(), (tmp / "link_plain").c_str()), 0);

  // Some rows spell the name in another letter case than the disk does, so they need the
  // case-blind lookup as well. Mode 0575 gives the owner 5, read and execute without write, hence
  // READONLY although the group may write.
  const struct {
    const char* name;
    DWORD attrs;
  } cases[] = {
      {"T:\\", FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\dir", FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\rodir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
      {"T:\\.HiddenDir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {"T:\\PLAIN.TXT", FILE_ATTRIBUTE_NORMAL},
      {"T:\\readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"T:\\groupwrite.txt", FILE_ATTRIBUTE_READONLY},
      {"T:\\.hidden", FILE_ATTRIBUTE_HIDDEN},
      {"T:\\.hidden_ro", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
      {"T:\\link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},  // the target's, marked as a link
      {"T:\\link_ro", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"T:\\link_plain", FILE_ATTRIBUTE_REPARSE_POINT},  // NORMAL stands alone only
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.name), c.attrs) << c.name;
}

TEST_F(FileAttributes, HiddenDriveRootIsNotHidden) {
  ASSERT_TRUE(tmp.mkdir(".root"));
  ASSERT_EQ(emu_drive_map('H', (tmp / ".root").c_str()), 0);
  // The folder behind H: is named .root, and the dot would hide it as an ordinary entry; as the
  // root of a drive it reports DIRECTORY alone.
  EXPECT_EQ(GetFileAttributesA("H:\\"), FILE_ATTRIBUTE_DIRECTORY);
  // TearDown unmaps T: and no other letter, so the test takes H: away itself.
  emu_drive_map('H', nullptr);
}

TEST_F(FileAttributes, FailuresSetTheWindowsError) {
  ASSERT_TRUE(tmp.touch("file.txt"));
  ASSERT_TRUE(tmp.mkdir("Sub"));
  ASSERT_EQ(symlink((tmp / "Sub").c_str(), (tmp / "sublink").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "nowhere").c_str(), (tmp / "dangling").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "file.txt").c_str(), (tmp / "filelink").c_str()), 0);
  const struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"T:\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"T:\\missing\\x.txt", ERROR_PATH_NOT_FOUND},
      {"T:\\file.txt\\x", ERROR_PATH_NOT_FOUND},  // a file used as a directory
      // The folder of the missing name reached through another spelling or
      // a link, or not reached at all.
      {"T:\\SUB\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"T:\\SUB\\missing\\x.txt", ERROR_PATH_NOT_FOUND},
      {"T:\\sublink\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"T:\\dangling\\x.txt", ERROR_PATH_NOT_FOUND},
      {"T:\\filelink\\x", ERROR_PATH_NOT_FOUND},
      {"T:\\bad?name", ERROR_INVALID_NAME},
      {"Q:\\x", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(c.name), INVALID_FILE_ATTRIBUTES) << (c.name ? c.name : "null");
    EXPECT_EQ(GetLastError(), c.error) << (c.name ? c.name : "null");
  }
}

TEST_F(FileAttributes, WideNames) {
  ASSERT_TRUE(tmp.touch("\xe4\xb8\xad\xe6\x96\x87.txt", 0444));  // "中文.txt"
  EXPECT_EQ(GetFileAttributesW(u"T:\\\u4e2d\u6587.TXT"), FILE_ATTRIBUTE_READONLY);
  SetLastError(0);
  // 0xD800 is the first half of a surrogate pair with no second half, so the name is not valid
  // UTF-16.
  EXPECT_EQ(GetFileAttributesW(u"T:\\\xd800"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(ErrorMode, ReturnsThePreviousMode) {
  // Each call returns the mode set by the one before it; the last one restores what the test
  // found.
  UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace
