// Tests of the replace's journal through the entry points that write a
// file in place: scratch folders with the caller's own journal folder, and
// the crash table every such entry point runs.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "tests/support/as_nobody.h"
#include "tests/support/copy_calls.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

// Puts value into bytes at at, n bytes little-endian.
inline void PutLittle(std::string* bytes, size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A journal of the replace's format, kept, for the file at path (its
// identity and birth time), with old as its old bytes: what one who may
// write a file of the caller's could plant.
inline std::string PlantableJournal(const std::string& path, const std::string& old) {
  struct statx sx;
  std::string bytes = "emu journal\n" + std::string(52, '\0') + old;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0) return bytes;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return bytes;
  const bool birth = (sx.stx_mask & STATX_BTIME) != 0;
  PutLittle(&bytes, 12, 2, 4);
  PutLittle(&bytes, 16, st.st_dev, 8);
  PutLittle(&bytes, 24, st.st_ino, 8);
  PutLittle(&bytes, 32, old.size(), 8);
  PutLittle(&bytes, 40, 1, 4);
  PutLittle(&bytes, 44, birth ? 3 : 1, 4);
  PutLittle(&bytes, 48, birth ? static_cast<uint64_t>(sx.stx_btime.tv_sec) : 0, 8);
  PutLittle(&bytes, 56, birth ? sx.stx_btime.tv_nsec : 0, 4);
  return bytes;
}

// Runs work in a forked child: whether SIGKILL ended it; else *status is
// its exit status (-1 when it did not exit).
inline bool KilledInChild(const std::function<int()>& work, int* status) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) _exit(work());
  int ws = 0;
  if (pid < 0 || waitpid(pid, &ws, 0) != pid) {
    *status = -1;
    return false;
  }
  *status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  return WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL;
}

// The target's folder (dir), a temporary folder anyone may use (TMPDIR)
// and a state home (XDG_STATE_HOME), all in memory; the environment names
// them while the fixture lives.
class JournalFolders : public ::testing::Test {
 protected:
  explicit JournalFolders(const std::string& prefix)
      : dir(prefix, MemoryFolder()),
        temporary(prefix + "tmp_", MemoryFolder()),
        state(prefix + "state_", MemoryFolder()),
        tmpdir_("TMPDIR", temporary.path().c_str()),
        state_home_("XDG_STATE_HOME", state.path().c_str()) {}
  // Anyone's own journal folder may be made in the temporary folder.
  void SetUp() override { ASSERT_EQ(chmod(temporary.path().c_str(), 01777), 0); }
  // The caller's own journal folder: root's under its state home, any
  // other user's in the temporary folder.
  std::string own(uid_t uid) const {
    return uid == 0 ? state / "qevparts/journals" : temporary / ("qevparts-journals-" + std::to_string(uid));
  }

  // A caller who may write another user's file (nobody over root's 0666
  // file) copies onto it through copy (0 for success, else a code of its
  // answer), killed before each system call in turn. Without rename, in
  // root's folder, which the caller may not write: the file holds its old
  // bytes or the new, or the caller's own journal holds the old ones and
  // the next replace writes them back. With rename, in a folder anyone may
  // write: the caller then renames the file to another name through rename
  // (0 for success), which finds the journal in the caller's own folder
  // and writes the old bytes back first. Either way nothing stays behind,
  // and the copy that runs through succeeds.
  void ExpectNoKillLosesTheOldBytes(
      const std::function<int(const std::string& from, const std::string& to)>& copy,
      const std::function<int(const std::string& from, const std::string& to)>& rename = nullptr) {
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(nobody_ids(&uid, &gid));
    const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(200000, 'A');
    ASSERT_EQ(chmod(dir.path().c_str(), rename ? 0777 : 0755), 0);
    ASSERT_TRUE(dir.touch("dst", 0666, old_bytes));
    ASSERT_EQ(chmod((dir / "dst").c_str(), 0666), 0);
    ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
    const std::string target = dir / "dst", source = dir / "src", moved = dir / "moved", own_of_nobody = own(uid);
    std::string answer;
    ASSERT_TRUE(run_as_nobody(
        [&] {
          std::string said;
          int kills = 0, torn = 0;
          bool ended = false;
          for (int64_t n = 1; !ended && n < 2000; ++n) {
            const std::string at = "killed before call " + std::to_string(n) + ": ";
            if (!OverwriteFile(target, old_bytes)) return at + "cannot lay the target\n";
            int status = -1;
            ended = !KilledInChild(
                [&] {
                  emu_sys_before_call(
                      n, [](void*) { raise(SIGKILL); }, nullptr);
                  return copy(source, target);
                },
                &status);
            kills += ended ? 0 : 1;
            if (ended && status != 0)
              said += at + "the copy that ran through answered " + std::to_string(status) + "\n";
            const std::string left = FileBytes(target);
            const bool whole = left == old_bytes || left == new_bytes;
            torn += whole ? 0 : 1;
            std::string now;
            if (rename) {
              const int renamed = rename(target, moved);
              if (renamed != 0) {
                said += at + "the rename failed with " + std::to_string(renamed) + "\n";
                continue;
              }
              now = FileBytes(moved);
              if (::rename(moved.c_str(), target.c_str()) != 0) return at + "cannot put the file back\n";
            } else {
              // The next replace writes a kept journal back before it begins.
              emu_replace* r = nullptr;
              const DWORD begun = emu_replace_begin_path(target.c_str(), EMU_REPLACE_IN_PLACE, 10, &r);
              if (begun != ERROR_SUCCESS) {
                said += at + "the next replace failed with " + std::to_string(begun) + "\n";
                continue;
              }
              now = FileBytes(target);
              emu_replace_abort(r);
            }
            if (!(now == old_bytes || (whole && now == left)))
              said += at + "the old bytes are lost (" + std::to_string(now.size()) + " bytes)\n";
            if (FolderNames(dir.path()) != std::set<std::string>{"dst", "src"}) said += at + "a leftover beside it\n";
            if (!FolderNames(own_of_nobody).empty()) said += at + "a leftover in the caller's own folder\n";
          }
          if (!ended) said += "the copy never ran through\n";
          if (kills == 0 || torn == 0) said += "no kill met the target half-written\n";
          return said;
        },
        &answer));
    EXPECT_EQ(answer, "");
  }

  // A replace through copy (0 for success) killed before each system call
  // in turn, with an exchange of names and without, with a nameless new
  // file and a named one; then a second copy onto the target runs whole:
  // it succeeds, the target holds its bytes under one name, and nothing
  // the killed one made stays, beside the target or in the caller's own
  // folder.
  void ExpectNothingOfAKilledWriterStays(
      const std::function<int(const std::string& from, const std::string& to)>& copy) {
    const std::string old_bytes = FilePattern(90000, '!'), first_bytes = FilePattern(70000, 'A'),
                      second_bytes = FilePattern(80000, 'a');
    for (const bool exchange : {true, false}) {
      for (const bool nameless : {true, false}) {
        bool ended = false;
        for (int64_t n = 1; !ended && n < 2000; ++n) {
          SCOPED_TRACE(std::string(exchange ? "with" : "without") + " an exchange, " +
                       (nameless ? "a nameless" : "a named") + " new file, killed before call " + std::to_string(n));
          for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
          ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
          ASSERT_TRUE(dir.touch("first", 0644, first_bytes));
          ASSERT_TRUE(dir.touch("second", 0644, second_bytes));
          const auto plain = [&] {
            emu_sys_refuse_exchange(exchange ? 0 : 1);
            emu_sys_refuse_nameless(nameless ? 0 : 1);
          };
          int status = -1;
          ended = !KilledInChild(
              [&] {
                plain();
                emu_sys_before_call(
                    n, [](void*) { raise(SIGKILL); }, nullptr);
                return copy(dir / "first", dir / "dst");
              },
              &status);
          if (ended) EXPECT_EQ(status, 0) << "the copy that ran through";
          const std::string left = FileBytes(dir / "dst");
          EXPECT_TRUE(left == old_bytes || left == first_bytes) << "torn: " << left.size() << " bytes";
          plain();
          EXPECT_EQ(copy(dir / "second", dir / "dst"), 0);
          emu_sys_refuse_exchange(0);
          emu_sys_refuse_nameless(0);
          EXPECT_TRUE(FileBytes(dir / "dst") == second_bytes);
          struct stat st;
          ASSERT_EQ(lstat((dir / "dst").c_str(), &st), 0);
          EXPECT_EQ(st.st_nlink, 1u) << "a second name of the target stays";
          EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"dst", "first", "second"}));
          EXPECT_EQ(FolderNames(own(geteuid())), std::set<std::string>{});
        }
        EXPECT_TRUE(ended);
      }
    }
  }

  // A file with a second name t2 (and b, c beside it), torn under t by a
  // replace killed half-way through a write in place, its journal beside
  // it in a private folder or in the caller's own folder where others may
  // write the file's; then t2 kept, or gone by a call of ours or (the
  // journal beside) another program's, so that t may be the file's last
  // name: each of ops (a name and a call answering success) renames over
  // t, moves t away or removes it, and succeeds. Wherever the file still
  // stands it holds the old bytes again, and no journal is left.
  void ExpectTornFileRenamedOrRemovedGetsItsOldBytesBack(
      const std::vector<std::pair<std::string, std::function<bool()>>>& ops) {
    const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(500000, 'A');
    const std::string t2 = dir / "t2", c = dir / "c";
    // How t2 goes first, and whether only where the journal is beside t.
    const struct {
      const char* what;
      std::function<bool()> reduce;
      bool beside_only;
    } second_names[] = {
        {"t2 kept", [] { return true; }},
        {"t2 removed by DeleteFileW", [&] { return DeleteFileW(copy_calls::wide(t2).c_str()) != FALSE; }},
        {"c renamed over t2 by MoveFileExW",
         [&] {
           return MoveFileExW(copy_calls::wide(c).c_str(), copy_calls::wide(t2).c_str(), MOVEFILE_REPLACE_EXISTING) !=
                  FALSE;
         }},
        {"t2 removed by another program", [&] { return unlink(t2.c_str()) == 0; }, true},
    };
    for (const bool shared : {false, true}) {
      for (const auto& [what, op] : ops) {
        for (const auto& [before, reduce, beside_only] : second_names) {
          if (shared && beside_only) continue;
          SCOPED_TRACE(what + ", " + before + (shared ? ", in a folder others may write" : ""));
          ASSERT_EQ(chmod(dir.path().c_str(), shared ? 0777 : 0700), 0);
          for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
          ASSERT_TRUE(dir.touch("t", 0644, old_bytes));
          ASSERT_TRUE(dir.touch("b", 0644, "b's bytes"));
          ASSERT_TRUE(dir.touch("c", 0644, "c's bytes"));
          ASSERT_EQ(link((dir / "t").c_str(), t2.c_str()), 0);
          struct stat file;
          ASSERT_EQ(lstat(t2.c_str(), &file), 0);
          int status = -1;
          ASSERT_TRUE(KilledInChild(
              [&] {
                emu_replace* r = nullptr;
                const std::string path = dir / "t";
                if (emu_replace_begin_path(path.c_str(), EMU_REPLACE_IN_PLACE, static_cast<int64_t>(new_bytes.size()),
                                           &r) != ERROR_SUCCESS)
                  return 1;
                const size_t half = new_bytes.size() / 2;
                if (write(emu_replace_fd(r), new_bytes.data(), half) != static_cast<ssize_t>(half)) return 1;
                raise(SIGKILL);
                return 0;
              },
              &status))
              << "the writer ended with " << status;
          ASSERT_TRUE(FileBytes(t2) != old_bytes) << "the kill left the file whole";
          ASSERT_EQ(FolderNames(own(geteuid())).empty(), !shared) << "the journal is not where it is meant to be";
          ASSERT_TRUE(reduce());
          EXPECT_TRUE(op());
          std::set<std::string> left = FolderNames(dir.path());
          for (const std::string& name : left) {
            struct stat st;
            if (lstat((dir / name).c_str(), &st) == 0 && st.st_ino == file.st_ino && st.st_dev == file.st_dev)
              EXPECT_TRUE(FileBytes(dir / name) == old_bytes)
                  << name << " holds " << FileBytes(dir / name).size() << " bytes";
          }
          for (const char* name : {"b", "c", "t", "t2", "x"}) left.erase(name);
          EXPECT_EQ(left, std::set<std::string>{}) << "the journal stays";
          EXPECT_EQ(FolderNames(own(geteuid())), std::set<std::string>{});
        }
      }
    }
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  }

  TempDir dir, temporary, state;

 private:
  ScopedEnv tmpdir_, state_home_;
};
