// A copy by pfu_copy_file onto a file written in place keeps its old bytes
// where a crash cannot lose them, and trusts no entry another user put at
// its journal's name: a caller who may write the file but not its folder,
// killed before each system call in turn, leaves the old bytes, the new,
// or a journal in the caller's own folder that the next replace writes
// back; another user's file, link or folder at the journal's name in a
// folder everyone may write blocks no copy and stays as it was.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::string pattern(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i / 7 + i % 13) % 29);
  return bytes;
}

std::string bytes_of(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

bool overwrite(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

void kill_self(void*) { raise(SIGKILL); }

// The copy as the layer takes names: 1 for success.
PF_Status copy(const std::string& from, const std::string& to) {
  return pfu_copy_file(("c:" + from).c_str(), ("c:" + to).c_str(), 0);
}

class PfuCopyJournal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(chmod(temporary.path().c_str(), 01777), 0); }
  // The caller's own journal folder: root's under its state home, any
  // other user's in the temporary folder.
  std::string own(uid_t uid) const {
    return uid == 0 ? state / "qevparts/journals" : temporary / ("qevparts-journals-" + std::to_string(uid));
  }
  TempDir dir{"pfu_journal_", MemoryFolder()};
  TempDir temporary{"pfu_journal_tmp_", MemoryFolder()};
  TempDir state{"pfu_journal_state_", MemoryFolder()};
  const ScopedEnv tmpdir{"TMPDIR", temporary.path().c_str()};
  const ScopedEnv state_home{"XDG_STATE_HOME", state.path().c_str()};
};

// Nobody copies onto root's 0666 file in root's folder, killed before each
// call in turn: the file holds the old bytes or the new, or the next
// replace finds the old ones in nobody's own folder and writes them back;
// nothing stays behind.
TEST_F(PfuCopyJournal, ACopyByAUserWhoCannotWriteTheFolderKeepsTheOldBytesAcrossAKill) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  const std::string old_bytes = pattern(300000, '!'), new_bytes = pattern(200000, 'A');
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_TRUE(dir.touch("dst", 0666, old_bytes));
  ASSERT_EQ(chmod((dir / "dst").c_str(), 0666), 0);
  ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
  const std::string target = dir / "dst", source = dir / "src", own_folder = own(uid);
  std::string answer;
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string said;
        int kills = 0, torn = 0;
        bool ended = false;
        for (int64_t n = 1; !ended && n < 2000; ++n) {
          const std::string at = "killed before call " + std::to_string(n) + ": ";
          if (!overwrite(target, old_bytes)) return at + "cannot lay the target\n";
          fflush(stdout);
          fflush(stderr);
          const pid_t pid = fork();
          if (pid == 0) {
            emu_sys_before_call(n, kill_self, nullptr);
            _exit(copy(source, target) == 1 ? 0 : 1);
          }
          int ws = 0;
          if (pid < 0 || waitpid(pid, &ws, 0) != pid) return at + "no child\n";
          ended = !(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL);
          kills += ended ? 0 : 1;
          if (ended && !(WIFEXITED(ws) && WEXITSTATUS(ws) == 0)) said += at + "the copy that ran through failed\n";
          const std::string left = bytes_of(target);
          const bool whole = left == old_bytes || left == new_bytes;
          torn += whole ? 0 : 1;
          emu_replace* r = nullptr;
          const DWORD begun = emu_replace_begin_path(target.c_str(), EMU_REPLACE_IN_PLACE, 10, &r);
          if (begun != ERROR_SUCCESS) {
            said += at + "the next replace failed with " + std::to_string(begun) + "\n";
            continue;
          }
          const std::string now = bytes_of(target);
          if (!(now == old_bytes || (whole && now == left)))
            said += at + "the old bytes are lost (" + std::to_string(now.size()) + " bytes)\n";
          emu_replace_abort(r);
          if (FolderNames(dir.path()) != std::set<std::string>{"dst", "src"}) said += at + "a leftover beside it\n";
          if (!FolderNames(own_folder).empty()) said += at + "a leftover in the caller's own folder\n";
        }
        if (!ended) said += "the copy never ran through\n";
        if (kills == 0 || torn == 0) said += "no kill met the target half-written\n";
        return said;
      },
      &answer));
  EXPECT_EQ(answer, "");
}

// Another user's file, link or folder at the journal's name beside root's
// own file in a sticky folder everyone may write: the copy onto it, of one
// name or of two, succeeds and the entry stays.
TEST_F(PfuCopyJournal, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  const std::string old_bytes = pattern(90000, '!'), new_bytes = pattern(70000, 'A');
  const std::string journal = dir / ".dst.emu_journal";
  const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
      {"a file",
       [&] { return dir.touch(".dst.emu_journal", 0644, "theirs") && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a link", [&] { return symlink("dst", journal.c_str()) == 0 && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a folder", [&] { return dir.mkdir(".dst.emu_journal") && lchown(journal.c_str(), uid, gid) == 0; }},
  };
  for (const auto& [what, plant] : rows) {
    for (const bool two_names : {false, true}) {
      SCOPED_TRACE(std::string(what) + (two_names ? ", a target of two names" : ", a target of one name"));
      for (const std::string& name : FolderNames(dir.path()))
        if (rmdir((dir / name).c_str()) != 0) unlink((dir / name).c_str());
      ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
      ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
      if (two_names) ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
      ASSERT_TRUE(plant());
      struct stat before;
      ASSERT_EQ(lstat(journal.c_str(), &before), 0);
      const bool is_link = S_ISLNK(before.st_mode);
      const std::string planted = is_link ? "" : bytes_of(journal);
      EXPECT_EQ(copy(dir / "src", dir / "dst"), 1);
      EXPECT_TRUE(bytes_of(dir / "dst") == new_bytes);
      if (two_names) EXPECT_TRUE(bytes_of(dir / "alias") == new_bytes) << "written in place";
      struct stat after;
      ASSERT_EQ(lstat(journal.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_TRUE((is_link ? "" : bytes_of(journal)) == planted);
      char link_target[64] = "";
      if (S_ISLNK(after.st_mode)) readlink(journal.c_str(), link_target, sizeof link_target - 1);
      EXPECT_STREQ(link_target, is_link ? "dst" : "");
      std::set<std::string> expected{"dst", "src", ".dst.emu_journal"};
      if (two_names) expected.insert("alias");
      EXPECT_EQ(FolderNames(dir.path()), expected);
      EXPECT_EQ(FolderNames(own(0)), std::set<std::string>{});
    }
  }
}

}  // namespace
