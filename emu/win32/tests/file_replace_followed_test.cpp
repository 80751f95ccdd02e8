// The one replace (file_replace.h) against writers in other processes and
// links other users put at the target:
// - two processes copying onto one target, over and over, leave no name
//   of the replace's own (".emu_*") behind, run after run;
// - a link at the target is followed only where no other user could have
//   put it: one owned by neither the caller nor the folder's owner, in a
//   folder a group or others may write (sticky or not), is refused and the
//   file it names left as it was.
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "emu/win32/tests/copy_writers.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace replace_followed {
namespace {

class FileReplaceFollowed : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('T', dir.path().c_str()), 0); }
  void TearDown() override { emu_drive_map('T', nullptr); }
  TempDir dir{"emu_followed_", MemoryFolder()};
};

// Each run: two processes copy their own source onto one target 40 times;
// both answer success every time and the folder holds only the sources and
// the target after.
TEST_F(FileReplaceFollowed, TwoProcessesCopyingOntoOneTargetLeaveNoNameOfTheirOwn) {
  const std::string a(4096, 'a'), b(4096, 'b');
  ASSERT_TRUE(dir.touch("a", 0644, a));
  ASSERT_TRUE(dir.touch("b", 0644, b));
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(dir.touch("dst", 0644, a));
    for (const pid_t w : StartCopyWriters({u"T:\\a", u"T:\\b"}, u"T:\\dst", 40)) {
      ASSERT_GE(w, 0);
      int status = 0;
      ASSERT_EQ(waitpid(w, &status, 0), w);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed";
    }
    const std::string text = dir.read("dst");
    EXPECT_TRUE(text == a || text == b);
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"a", "b", "dst"}));
  }
}

// A folder owned by user 4321 and group 54321 (the set-group bit set),
// holding the link "out" to root's private key in a folder of its own, of
// the owner the row gives; root copies a template onto "out".
TEST_F(FileReplaceFollowed, ALinkOnlyAnotherUserCouldHavePutIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own files as others";
  const std::string kKey = "root's key\n", kTemplate = "the template's text\n";
  struct Row {
    const char* what;
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  };
  const Row rows[] = {
      {"another user's link, the group may write", 02775, 65534, false},
      {"another user's link, others may write", 0757, 65534, false},
      {"another user's link, sticky, everyone may write", 01777, 65534, false},
      {"the folder owner's link, the group may write", 02775, 4321, true},
      {"the caller's link, the group may write", 02775, 0, true},
      {"another user's link, only the owner may write", 0755, 65534, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir run("emu_link_", dir.path());
    ASSERT_TRUE(run.mkdir("shared") && run.mkdir("private"));
    ASSERT_EQ(chmod((run / "private").c_str(), 0700), 0);
    ASSERT_TRUE(run.touch("private/key", 0600, kKey));
    ASSERT_TRUE(run.touch("template", 0644, kTemplate));
    ASSERT_EQ(chown((run / "shared").c_str(), 4321, 54321), 0);
    ASSERT_EQ(chmod((run / "shared").c_str(), row.folder_mode), 0);
    ASSERT_EQ(symlink((run / "private/key").c_str(), (run / "shared/out").c_str()), 0);
    ASSERT_EQ(lchown((run / "shared/out").c_str(), row.link_owner, 54321), 0);
    const std::string from = "T:\\" + run.path().substr(dir.path().size() + 1) + "\\template";
    const std::string to = "T:\\" + run.path().substr(dir.path().size() + 1) + "\\shared\\out";
    const BOOL ok = CopyFileW(std::u16string(from.begin(), from.end()).c_str(),
                              std::u16string(to.begin(), to.end()).c_str(), FALSE);
    const DWORD error = GetLastError();
    struct stat key;
    ASSERT_EQ(stat((run / "private/key").c_str(), &key), 0);
    EXPECT_EQ(key.st_uid, 0u);
    EXPECT_EQ(key.st_mode & 07777, 0600u);
    struct stat link;
    ASSERT_EQ(lstat((run / "shared/out").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(FolderNames(run / "shared"), (std::set<std::string>{"out"}));
    EXPECT_EQ(FolderNames(run / "private"), (std::set<std::string>{"key"}));
    if (row.followed) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(run.read("private/key"), kTemplate);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
      EXPECT_EQ(run.read("private/key"), kKey);
    }
  }
}

}  // namespace
}  // namespace replace_followed
