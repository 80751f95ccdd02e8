// A folder move on the exFAT and FAT volumes the test command mounts
// (QEV_EXFAT_DIR, QEV_FAT_DIR), where it takes steps of its own on disk (an
// empty folder made to claim the name; on FAT every entry moved one by
// one): killed before each system call in turn, then run again, the folder
// stands whole at one of its two names with nothing beside it. A folder is
// never moved into itself, and another user's folder never entry by entry.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "emu/crt/crt_io.h"
#include "emu/win32/core/fs_refusals.h"
#include "emu/win32/core/sys_seam.h"
#include "runtime/fileutil/tests/whole_object_table.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/temp_dir.h"

namespace folder_move_kill {

using whole_object::Handle;

std::string win(const std::string& path) {
  std::string name = "c:" + path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}
std::u16string wide(const std::string& path) {
  const std::string name = win(path);
  return std::u16string(name.begin(), name.end());
}

struct Move {
  const char* what;
  std::function<bool(const std::string& from, const std::string& to)> run;
};

const std::vector<Move>& moves() {
  static const std::vector<Move> all = {
      {"pfu_move", [](const std::string& f,
                      const std::string& t) { return pfu_move(win(f).c_str(), win(t).c_str(), 0, 1) == PF_OK; }},
      {"MoveFileExW", [](const std::string& f,
                         const std::string& t) { return MoveFileExW(wide(f).c_str(), wide(t).c_str(), 0) != FALSE; }},
      {"pfa_move_dir",
       [](const std::string& f, const std::string& t) {
         return pfa_move_dir(Handle(win(f) + "\\", true), Handle(win(t) + "\\", true)) == PFA_E_NO_ERROR;
       }},
  };
  return all;
}

// The names of a folder but those the FAT volume's FUSE driver takes for a
// file removed while open (".fuse_hidden" and digits): its own, gone once
// the last descriptor of the file is closed, which a killed process's are
// only after its death is seen.
std::set<std::string> NamesButTheDriversOwn(const std::string& folder) {
  std::set<std::string> names = FolderNames(folder);
  for (auto it = names.begin(); it != names.end();)
    it = it->rfind(".fuse_hidden", 0) == 0 ? names.erase(it) : std::next(it);
  return names;
}

// A folder of 3 files and a sub-folder of 2.
void lay(const TempDir& dir) {
  ASSERT_TRUE(dir.mkdir("dir"));
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) ASSERT_TRUE(dir.write(std::string("dir/") + name, name));
  ASSERT_TRUE(dir.mkdir("dir/sub"));
  ASSERT_TRUE(dir.write("dir/sub/d.txt", std::string(5000, 'd')));
  ASSERT_TRUE(dir.write("dir/sub/e.txt", "e"));
}

constexpr int kKilled = 42;

void die(void*) { _exit(kKilled); }

// Runs move in a child killed before its nth system call: true when it
// was (false: the move ended first).
bool killed_at(int64_t nth, bool learned, const std::function<void()>& move) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!learned) emu_fs_forget_refusals();
    emu_sys_before_call(nth, die, nullptr);
    move();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
}

class FolderMoveKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(FolderMoveKilled, RunAgainLeavesTheFolderWholeAtOneName) {
  std::string mounted;
  if (!UseMountedVolume(GetParam(), &mounted)) return;
  std::map<std::string, std::string> whole;
  {
    TempDir dir("qev_fmove_", mounted);
    QEV_ASSERT_FOLDER_ON_VOLUME(dir, GetParam());
    lay(dir);
    whole = TreeContents(dir / "dir");
  }
  // As the first folder move on the volume, which learns what it refuses,
  // and as a later one, which goes the way that works at once.
  for (const bool learned : {false, true}) {
    for (const Move& move : moves()) {
      // Later calls of each kind take the same way: one kind tells.
      if (learned && strcmp(move.what, "MoveFileExW") != 0) continue;
      for (int64_t nth = 1;; ++nth) {
        TempDir dir("qev_fmove_", mounted);
        QEV_ASSERT_FOLDER_ON_VOLUME(dir, GetParam());
        lay(dir);
        const std::string from = dir / "dir", to = dir / "moved";
        const bool killed = killed_at(nth, learned, [&] { move.run(from, to); });
        move.run(from, to);
        QEV_ASSERT_DRIVER_ANSWERS(GetParam());
        const std::string where = std::string(move.what) + (learned ? ", later call" : ", first call") +
                                  ", killed before call " + std::to_string(nth);
        const std::set<std::string> names = NamesButTheDriversOwn(dir.path());
        EXPECT_EQ(names, std::set<std::string>{"moved"}) << where;
        EXPECT_EQ(TreeContents(to), whole) << where;
        if (!killed) {
          EXPECT_GT(nth, 5) << move.what << ": the loop reached every call";
          break;
        }
      }
    }
    if (!learned) {
      // Learn what the volume refuses, as a later call finds it.
      TempDir dir("qev_fmove_", mounted);
      QEV_ASSERT_FOLDER_ON_VOLUME(dir, GetParam());
      lay(dir);
      const bool moved = MoveFileExW(wide(dir / "dir").c_str(), wide(dir / "moved").c_str(), 0);
      QEV_ASSERT_DRIVER_ANSWERS(GetParam());
      ASSERT_TRUE(moved);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mounted, FolderMoveKilled, ::testing::Values("QEV_EXFAT_DIR", "QEV_FAT_DIR"));

// The system calls a refused move into itself may make: it makes a few
// dozen, and the fault guarded against makes them for ever (each level
// moved makes another below it). A count, not a time: a slow driver on a
// busy machine makes as many calls, only later.
constexpr int64_t kRunaway = 20000;
constexpr int kRanAway = 43;

void ran_away(void*) { _exit(kRanAway); }

// After one folder move on FAT has gone entry by entry, a folder moved into
// its own sub-folder is refused at once, with nothing moved. Each runs in a
// child bounded in system calls: the fault it guards against never ends.
TEST(FolderIntoItself, RefusedAtOnceOnFat) {
  std::string mounted;
  if (!UseMountedVolume("QEV_FAT_DIR", &mounted)) return;
  const std::vector<Move> into = {
      {"MoveFileExW", [](const std::string& f,
                         const std::string& t) { return MoveFileExW(wide(f).c_str(), wide(t).c_str(), 0) != FALSE; }},
      {"the C library's rename",
       [](const std::string& f, const std::string& t) { return crt_rename(win(f).c_str(), win(t).c_str()) == 0; }},
  };
  for (const Move& move : into) {
    TempDir dir("qev_fmove_", mounted);
    QEV_ASSERT_FOLDER_ON_VOLUME(dir, "QEV_FAT_DIR");
    lay(dir);
    const auto before = TreeContents(dir.path());
    const pid_t pid = fork();
    if (pid == 0) {
      // Another folder move first, which notes that the volume refuses a
      // folder over another.
      if (!MoveFileExW(wide(dir / "dir").c_str(), wide(dir / "other").c_str(), 0)) _exit(3);
      if (!MoveFileExW(wide(dir / "other").c_str(), wide(dir / "dir").c_str(), 0)) _exit(3);
      emu_sys_before_call(kRunaway, ran_away, nullptr);
      _exit(move.run(dir / "dir", dir / "dir/sub/in") ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    QEV_ASSERT_DRIVER_ANSWERS("QEV_FAT_DIR");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << move.what << ": "
        << (WIFEXITED(status) && WEXITSTATUS(status) == kRanAway
                ? "still moving after " + std::to_string(kRunaway) + " system calls"
                : "answered success or could not start");
    EXPECT_EQ(TreeContents(dir.path()), before) << move.what;
  }
}

// Another user's folder in a shared sticky folder, moved where the file
// system has no rename flags: the sticky bit refuses it (EPERM), and no
// fallback remakes its entries as the caller's.
TEST(OtherUsersFolder, StaysAsItWasInAStickyFolder) {
  TempDir dir("qev_sticky_");
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  constexpr uid_t kOwner = 4301, kMover = 4302;
  ASSERT_TRUE(dir.mkdir("x"));
  ASSERT_TRUE(dir.mkdir("x/sub"));
  ASSERT_TRUE(dir.write("x/sub/f.txt", "f"));
  for (const char* name : {"x", "x/sub", "x/sub/f.txt"}) {
    ASSERT_EQ(chown((dir / name).c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(chmod((dir / name).c_str(), 0777), 0);
  }
  const auto owners = [&] {
    std::map<std::string, std::string> out;
    for (const char* name : {"x", "x/sub", "x/sub/f.txt"}) {
      struct stat st;
      out[name] = lstat((dir / name).c_str(), &st) != 0
                      ? "absent"
                      : std::to_string(st.st_uid) + " " + std::to_string(st.st_mode & 07777);
    }
    return out;
  };
  const auto before = owners();
  const pid_t pid = fork();
  if (pid == 0) {
    emu_sys_refuse_exchange(1);
    if (setresgid(kMover, kMover, kMover) != 0 || setresuid(kMover, kMover, kMover) != 0) _exit(3);
    _exit(MoveFileExW(wide(dir / "x").c_str(), wide(dir / "y").c_str(), 0) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the move answered success, or could not start";
  EXPECT_EQ(owners(), before);
  EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"x"});
}

}  // namespace folder_move_kill
