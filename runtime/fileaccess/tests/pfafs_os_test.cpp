// The Windows location's operating-system calls on a temporary directory
// mapped as drive V:, checked on the Linux side of the same files.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

class PfafsOs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('V', dir_.path().c_str()), 0); }
  void TearDown() override {
    // Leave V: before it is unmapped: the current-directory test ends inside V:\here, and the next
    // test would otherwise start in a directory that is gone.
    SetCurrentDirectoryA("C:\\");
    emu_drive_map('V', nullptr);
  }
  bool Exists(const std::string& rel) { return access((dir_ / rel).c_str(), F_OK) == 0; }
  bool IsDir(const std::string& rel) {
    struct stat st;
    return stat((dir_ / rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  TempDir dir_;
};

// These wrappers answer 0 for success and 1 for failure, the reverse of a Win32 BOOL. The last two
// calls differ: one returns a handle, the other a drive type.
TEST_F(PfafsOs, WideCallsChangeTheDiskAndAnswer0Or1) {
  ASSERT_TRUE(dir_.touch("a.txt", 0644, "a"));
  EXPECT_EQ(pfafs_create_directory_w("V:\\made", nullptr), 0);
  EXPECT_TRUE(IsDir("made"));
  EXPECT_EQ(pfafs_create_directory_w("V:\\made", nullptr), 1) << "already there";
  EXPECT_EQ(pfafs_copy_file_w("V:\\a.txt", "V:\\made\\b.txt", 1), 0);
  EXPECT_EQ(pfafs_copy_file_w("V:\\a.txt", "V:\\made\\b.txt", 1), 1) << "fail if it exists";
  EXPECT_EQ(pfafs_move_file_w("V:\\made\\b.txt", "V:\\c.txt", 0), 0);
  EXPECT_TRUE(Exists("c.txt"));
  EXPECT_FALSE(Exists("made/b.txt"));
  // Works only because the move above took b.txt out; a directory must be empty to be removed.
  EXPECT_EQ(pfafs_remove_directory_w("V:\\made"), 0);
  EXPECT_EQ(pfafs_remove_directory_w("V:\\made"), 1);
  EXPECT_EQ(pfafs_delete_file_w("V:\\c.txt"), 0);
  EXPECT_EQ(pfafs_delete_file_w("V:\\c.txt"), 1);
  EXPECT_EQ(pfafs_delete_file_w(nullptr), 1);
  HANDLE h = pfafs_create_file_w("V:\\new.bin", GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(Exists("new.bin"));
  EXPECT_EQ(pfafs_create_file_w("V:\\none.bin", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(pfafs_get_drive_type_w("V:\\"), static_cast<UINT>(DRIVE_FIXED));
}

TEST_F(PfafsOs, PortCallsKeepTheirOwnResults) {
  EXPECT_EQ(pfafs_os_mkdir("V:\\d"), 0);
  EXPECT_EQ(pfafs_os_mkdir("V:\\d"), -1);
  EXPECT_TRUE(pfafs_os_create_directory("V:\\e", nullptr));
  // V:\e is the existing template directory and V:\f the new one, so V:\e must be made first.
  EXPECT_TRUE(pfafs_os_create_directory_ex("V:\\e", "V:\\f", nullptr));
  EXPECT_TRUE(IsDir("f"));
  const int32_t fd = pfafs_os_open_cached("V:\\d\\x.txt", 0x100 | 0x1, 0x80 | 0x100);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(pfafs_os_rename("V:\\d\\x.txt", "V:\\d\\y.txt"), 0);
  EXPECT_TRUE(pfafs_os_copy_file("V:\\d\\y.txt", "V:\\z.txt", TRUE));
  EXPECT_FALSE(pfafs_os_copy_file("V:\\d\\y.txt", "V:\\z.txt", TRUE));
  EXPECT_TRUE(pfafs_os_copy_file_ex("V:\\z.txt", "V:\\w.txt", nullptr, nullptr, nullptr, 0));
  EXPECT_TRUE(pfafs_os_move_file("V:\\w.txt", "V:\\v.txt"));
  EXPECT_TRUE(pfafs_os_move_file_ex("V:\\v.txt", "V:\\u.txt", 0));
  EXPECT_TRUE(Exists("u.txt"));
  EXPECT_EQ(pfafs_os_unlink("V:\\d\\y.txt"), 0);
  EXPECT_EQ(pfafs_os_unlink("V:\\d\\y.txt"), -1);
  EXPECT_TRUE(pfafs_os_delete_file("V:\\u.txt"));
  EXPECT_FALSE(pfafs_os_delete_file("V:\\u.txt"));
  // V:\d is empty again by now: x.txt was renamed to y.txt, and y.txt was unlinked.
  EXPECT_EQ(pfafs_os_rmdir("V:\\d"), 0);
  EXPECT_TRUE(pfafs_os_remove_directory("V:\\e"));
  EXPECT_FALSE(pfafs_os_remove_directory("V:\\e"));
  HANDLE h = pfafs_os_create_file("V:\\g.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(Exists("g.bin"));
}

TEST_F(PfafsOs, CurrentDirectoryAndChangeNotification) {
  ASSERT_TRUE(dir_.mkdir("here"));
  EXPECT_TRUE(pfafs_set_current_directory_w("V:\\here"));
  char buf[300];
  EXPECT_EQ(pfafs_get_current_directory_w(buf, sizeof buf), 7u);
  EXPECT_STREQ(buf, "V:\\here");
  char small[4] = "xxx";
  // The answer is the full length without the terminator, whatever the buffer holds. Here 7 is not
  // below the size 4, which tells a caller that the text was cut to 3 characters.
  EXPECT_EQ(pfafs_get_current_directory_w(small, sizeof small), 7u);
  EXPECT_EQ(std::string(small), "V:\\") << "cut to the buffer, terminated";
  EXPECT_FALSE(pfafs_set_current_directory_w("V:\\missing"));

  HANDLE watch = pfafs_find_change_notification_w("V:\\here", FALSE, 0x11F);
  ASSERT_NE(watch, INVALID_HANDLE_VALUE);
  // A zero timeout only polls. Finding nothing signalled here proves that the later signal comes
  // from the new file, which is made on the Linux side after the watch began.
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(dir_.touch("here/made.txt", 0644, "m"));
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(watch));
}

}  // namespace
