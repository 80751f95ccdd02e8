// A copy as nobody over another user's file that nobody may write: the
// target is kept, owner and all, and written in place. Only its owner may
// set its times and mode, which the copy knows before its first byte: it
// succeeds with the new bytes, the times the write gave and the mode as it
// was, where it used to write every byte, fail to set the times or the
// read-only mode, and write the old bytes back.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uid_t kOther = 4242;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(CopyOverAnotherUsersFile, SucceedsWithTheNewBytesOwnerAndModeKept) {
  uid_t uid;
  gid_t gid;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid)) GTEST_SKIP() << "needs root and the user nobody";
  const struct {
    const char* what;
    bool folder_writable;  // by nobody
    bool source_read_only;
  } cases[] = {
      {"in a folder nobody may not write", false, false},
      {"in a folder nobody may not write, a read-only source", false, true},
      {"in nobody's folder, a read-only source", true, true},
  };
  const std::string old_bytes = "another user's file, which anyone may write " + std::string(5000, 'o');
  const std::string new_bytes = "the copy " + std::string(3000, 'n');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("emu_copy_owner_", MemoryFolder());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (c.folder_writable) ASSERT_TRUE(give_to_nobody(dir.path()));
    ASSERT_TRUE(dir.touch("source", c.source_read_only ? 0444 : 0644, new_bytes));
    const std::u16string from = wide(dir / "source"), to = wide(dir / "target");
    for (const bool extended : {false, true}) {
      SCOPED_TRACE(extended ? "CopyFileExW" : "CopyFileW");
      ASSERT_TRUE(dir.touch("target", 0666, old_bytes));
      ASSERT_EQ(chown((dir / "target").c_str(), kOther, kOther), 0);
      ASSERT_EQ(chmod((dir / "target").c_str(), 0666), 0);
      struct stat before;
      ASSERT_EQ(stat((dir / "target").c_str(), &before), 0);
      std::string answer;
      ASSERT_TRUE(run_as_nobody(
          [&] {
            const BOOL copied = extended ? CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, 0)
                                         : CopyFileW(from.c_str(), to.c_str(), FALSE);
            return copied ? std::string("copied") : "failed with " + std::to_string(GetLastError());
          },
          &answer));
      EXPECT_EQ(answer, "copied");
      EXPECT_TRUE(dir.read("target") == new_bytes);
      struct stat after;
      ASSERT_EQ(stat((dir / "target").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, kOther);
      EXPECT_EQ(after.st_gid, kOther);
      EXPECT_EQ(after.st_mode & 07777, 0666u);
      EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"source", "target"}));
    }
  }
}

}  // namespace
