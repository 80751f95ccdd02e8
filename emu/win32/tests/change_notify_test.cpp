// Change notifications on a temporary directory mapped as drive W:.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Tests change-notification handles on a real temporary directory that each test sees as drive W:.
// SetUp maps the drive and TearDown calls the mapping again with null. The first test runs a table
// of changes, each with a fresh handle, and follows it from quiet to signalled, rearmed and
// closed; the second covers bad arguments and handles of the wrong kind.
class ChangeNotify : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('W', dir_.path().c_str()), 0); }
  void TearDown() override { emu_drive_map('W', nullptr); }
  TempDir dir_;
};

// The rows share one directory and depend on their order: "rm:new.txt" removes the file the first
// row made. The subtree row uses a second name, deep2.txt, because writing to the existing
// deep.txt would not be a change of names.
TEST_F(ChangeNotify, SignalledWhileChangesAreQueued) {
  ASSERT_TRUE(dir_.mkdir("sub"));
  ASSERT_TRUE(dir_.touch("old.txt", 0644, "old"));
  const DWORD names = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
  struct Case {
    const char* what;
    BOOL subtree;
    DWORD filter;
    std::string change;  // a file made by touch, or "rm:" and a name
    bool signalled;
  } cases[] = {
      {"created", FALSE, names, "new.txt", true},
      {"removed", FALSE, names, "rm:new.txt", true},
      {"below, no subtree", FALSE, names, "sub/deep.txt", false},
      {"below, subtree", TRUE, names, "sub/deep2.txt", true},
      {"written, names only", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, "old.txt", false},
      {"written, last write", FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE, "old.txt", true},
      {"created, attributes only", FALSE, FILE_NOTIFY_CHANGE_ATTRIBUTES, "other.txt", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Taken before the handle is opened, so the comparison at the end of the row shows a handle
    // that was not released.
    const DWORD before = emu_handle_live_count();
    HANDLE h = FindFirstChangeNotificationW(u"W:\\", k.subtree, k.filter);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT) << "nothing changed yet";
    // rfind with position 0 can match only at the start, so this is a prefix test; substr(3) then
    // drops "rm:".
    if (k.change.rfind("rm:", 0) == 0)
      ASSERT_EQ(unlink((dir_ / k.change.substr(3)).c_str()), 0);
    else
      ASSERT_TRUE(dir_.touch(k.change, 0644, "x"));
    // With a timeout of 0 the wait only polls, so the change has to be noticed by the time the
    // file call has returned.
    EXPECT_EQ(WaitForSingleObject(h, 0), k.signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    // The first wait must not use up the signal: this one has to give the same answer. Only the
    // FindNext call below clears it.
    EXPECT_EQ(WaitForMultipleObjects(1, &h, FALSE, 0), k.signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_TRUE(FindNextChangeNotification(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT) << "the queued changes are dropped";
    EXPECT_TRUE(FindCloseChangeNotification(h));
    EXPECT_EQ(emu_handle_live_count(), before);
  }
}

TEST_F(ChangeNotify, Refusals) {
  // Cleared first, so that the non-zero error checked below must come from this call and not from
  // an earlier one.
  SetLastError(0);
  EXPECT_EQ(FindFirstChangeNotificationW(u"W:\\missing", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(FindFirstChangeNotificationW(u"W:\\", FALSE, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FindFirstChangeNotificationW(nullptr, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
  // A live handle, so the refusals are due to its kind. The refused close leaves it open, and
  // CloseHandle has to release it.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(FindNextChangeNotification(event)) << "another kind of handle";
  EXPECT_FALSE(FindCloseChangeNotification(event));
  CloseHandle(event);
  HANDLE h = FindFirstChangeNotificationA("W:\\", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindCloseChangeNotification(h));
  // The handle value is used after its close on purpose; it must be refused, not rearmed.
  EXPECT_FALSE(FindNextChangeNotification(h)) << "a closed handle";
}

}  // namespace
