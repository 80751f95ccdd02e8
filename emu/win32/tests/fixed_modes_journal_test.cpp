// A write in place on a volume whose mount fixes the modes it shows (NTFS
// through its FUSE driver, owner-only: every file 0700), killed before each
// system call in turn: the next copy, cancelled, finds the journal and puts
// the old bytes back, and a whole copy then leaves both names with the new
// bytes and no journal, beside the file or in the caller's own folder.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fixed_modes {
namespace {

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

DWORD cancel_at_once(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID) {
  return PROGRESS_CANCEL;
}

void kill_self(void*) { raise(SIGKILL); }

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return lstat(a.c_str(), &x) == 0 && lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

TEST(FixedModesVolume, AWriteInPlaceKilledBeforeAnyCallIsMadeWholeByTheNextCopy) {
  std::string mounted;
  if (!UseMountedVolume("QEV_NTFS_DIR", &mounted)) return;
  TempDir dir{"emu_fixed_modes_", mounted};
  QEV_ASSERT_FOLDER_ON_VOLUME(dir, "QEV_NTFS_DIR");
  TempDir state{"emu_fixed_modes_state_", MemoryFolder()};
  const ScopedEnv state_home("XDG_STATE_HOME", state.path().c_str());
  const std::string own = state / "qevparts/journals";
  const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(200000, 'A');
  const std::string src = dir / "src", t = dir / "t", alias = dir / "alias";
  const std::set<std::string> only_ours = {"src", "t", "alias"};
  int kills = 0, torn = 0;
  bool ended = false;
  for (int64_t n = 1; !ended && n < 3000; ++n) {
    SCOPED_TRACE("killed before call " + std::to_string(n));
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.write("src", new_bytes) && dir.write("t", old_bytes));
    ASSERT_EQ(link(t.c_str(), alias.c_str()), 0);
    int status = -1;
    ended = !KilledInChild(
        [&] {
          emu_sys_before_call(n, kill_self, nullptr);
          return CopyFileW(wide(src).c_str(), wide(t).c_str(), FALSE) ? 0 : 1;
        },
        &status);
    QEV_ASSERT_DRIVER_ANSWERS("QEV_NTFS_DIR");
    if (ended) EXPECT_EQ(status, 0) << "the copy that ran through failed";
    kills += ended ? 0 : 1;
    const std::string left = FileBytes(t);
    torn += left == old_bytes || left == new_bytes ? 0 : 1;

    const bool copied = CopyFileExW(wide(src).c_str(), wide(t).c_str(), cancel_at_once, nullptr, nullptr, 0);
    QEV_ASSERT_DRIVER_ANSWERS("QEV_NTFS_DIR");
    EXPECT_FALSE(copied);
    const std::string back = FileBytes(t);
    EXPECT_TRUE(same_file(t, alias)) << "the names are no longer one file";
    EXPECT_TRUE(back == old_bytes || (back == new_bytes && left == new_bytes))
        << "after a cancelled copy: " << back.size() << " bytes";

    EXPECT_TRUE(CopyFileW(wide(src).c_str(), wide(t).c_str(), FALSE));
    EXPECT_TRUE(same_file(t, alias));
    EXPECT_TRUE(FileBytes(alias) == new_bytes) << "after a whole copy";
    EXPECT_EQ(FolderNames(dir.path()), only_ours);
    EXPECT_EQ(FolderNames(own), std::set<std::string>{});
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(kills, 0);
  EXPECT_GT(torn, 0) << "no kill met the file half-written";
}

}  // namespace
}  // namespace fixed_modes
