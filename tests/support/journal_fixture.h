// Tests of the replace's journal through the entry points that write a
// file in place: scratch folders with the caller's own journal folder, and
// the crash table every such entry point runs.
#pragma once
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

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

  // A caller who may write another user's file but not its folder (nobody
  // over root's 0666 file in root's folder) copies onto it through copy (0
  // for success, else a code of its answer), killed before each system call
  // in turn: the file holds its old bytes or the new, or the caller's own
  // journal holds the old ones and the next replace writes them back;
  // nothing stays behind, and the copy that runs through succeeds.
  void ExpectNoKillLosesTheOldBytes(const std::function<int(const std::string& from, const std::string& to)>& copy) {
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(nobody_ids(&uid, &gid));
    const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(200000, 'A');
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_TRUE(dir.touch("dst", 0666, old_bytes));
    ASSERT_EQ(chmod((dir / "dst").c_str(), 0666), 0);
    ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
    const std::string target = dir / "dst", source = dir / "src", own_of_nobody = own(uid);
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
            // The next replace writes a kept journal back before it begins.
            emu_replace* r = nullptr;
            const DWORD begun = emu_replace_begin_path(target.c_str(), EMU_REPLACE_IN_PLACE, 10, &r);
            if (begun != ERROR_SUCCESS) {
              said += at + "the next replace failed with " + std::to_string(begun) + "\n";
              continue;
            }
            const std::string now = FileBytes(target);
            if (!(now == old_bytes || (whole && now == left)))
              said += at + "the old bytes are lost (" + std::to_string(now.size()) + " bytes)\n";
            emu_replace_abort(r);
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

  TempDir dir, temporary, state;

 private:
  ScopedEnv tmpdir_, state_home_;
};
