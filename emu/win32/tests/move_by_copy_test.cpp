// A move across file systems whose source cannot be removed (a read-only
// volume) fails; the copy it made where no target was goes again, so the
// failed call changed nothing, and one that replaced a target stays, the
// target's old bytes being gone.
#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emu/win32/files/path.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace {

// In a child with a private mount namespace: a file system in memory at
// folder holding src ("moved"), then made read-only and mapped as drive R:,
// and target's folder as drive T:. What the child found wrong comes back
// as its exit status: 0 when all was as expected, 77 when no namespace
// could be made here.
int on_read_only_source(const std::string& folder, const std::string& target_folder, bool target_there, DWORD flags) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", folder.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
      _exit(77);
    TempDir scratch("qev_ro_", folder);
    const std::string src = scratch.path().substr(folder.size() + 1) + "/src";
    if (!scratch.write("src", "moved") || mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      _exit(77);
    if (emu_drive_map('R', folder.c_str()) != 0 || emu_drive_map('T', target_folder.c_str()) != 0) _exit(2);
    const std::string from = "R:\\" + src;
    const std::u16string from16(from.begin(), from.end());
    SetLastError(0);
    if (MoveFileExW(from16.c_str(), u"T:\\new", flags) != FALSE) _exit(3);
    if (GetLastError() != ERROR_WRITE_PROTECT && GetLastError() != ERROR_ACCESS_DENIED) _exit(4);
    // The copy made where nothing was goes again; one over a target stays.
    const std::set<std::string> names = FolderNames(target_folder);
    if (names != (target_there ? std::set<std::string>{"new"} : std::set<std::string>{})) _exit(5);
    if (scratch.read("src") != "moved") _exit(6);
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MoveByCopy, AFailedMoveFromAReadOnlyVolumeLeavesNoCopyWhereNothingWas) {
  const struct {
    const char* what;
    bool target_there;
    DWORD flags;
  } rows[] = {
      {"to a new name", false, MOVEFILE_COPY_ALLOWED},
      {"to a new name, may replace", false, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING},
      {"written through", false, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH},
      {"over a target", true, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir volume, target;
    if (row.target_there) ASSERT_TRUE(target.write("new", "old"));
    const int found = on_read_only_source(volume.path(), target.path(), row.target_there, row.flags);
    if (found == 77) GTEST_SKIP() << "no private mount namespace here (needs root)";
    EXPECT_EQ(found, 0) << "the child's check that failed";
    if (row.target_there) EXPECT_EQ(target.read("new"), "moved");
  }
}

}  // namespace
