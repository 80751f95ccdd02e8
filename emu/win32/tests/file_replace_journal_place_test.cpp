// Where a write in place keeps its journal, and which journal it trusts
// (file_replace_journal.cpp), through CopyFile: a caller who may write a
// file but not its folder keeps the old bytes across a kill at every call;
// entries another user puts at a journal's name block nothing and stay as
// they are; a journal planted through another file's second name, one open
// to others or one of two names is never written back; a journal left for
// a file that went is not written into a new file at its inode; and two
// writers of one target in place both succeed and leave nothing behind.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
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
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace journal_place {
namespace {

// Bytes that differ at every offset from those of another seed.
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

// Writes bytes over the file at path (which the caller may write).
bool overwrite(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

void put_little(std::string* bytes, size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A journal of the format, kept, for the file at path (its identity and
// birth time), with old as its old bytes.
std::string journal_for(const std::string& path, const std::string& old) {
  struct statx sx;
  std::string bytes = "emu journal\n" + std::string(52, '\0') + old;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0) return bytes;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return bytes;
  const bool birth = (sx.stx_mask & STATX_BTIME) != 0;
  put_little(&bytes, 12, 2, 4);
  put_little(&bytes, 16, st.st_dev, 8);
  put_little(&bytes, 24, st.st_ino, 8);
  put_little(&bytes, 32, old.size(), 8);
  put_little(&bytes, 40, 1, 4);
  put_little(&bytes, 44, birth ? 3 : 1, 4);
  put_little(&bytes, 48, birth ? static_cast<uint64_t>(sx.stx_btime.tv_sec) : 0, 8);
  put_little(&bytes, 56, birth ? sx.stx_btime.tv_nsec : 0, 4);
  return bytes;
}

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

BOOL copy(const std::string& from, const std::string& to) {
  return CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE);
}

DWORD cancel_at_once(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID) {
  return PROGRESS_CANCEL;
}

// A CopyFileExW cancelled before its first byte: its last error.
DWORD copy_cancelled(const std::string& from, const std::string& to) {
  if (CopyFileExW(wide(from).c_str(), wide(to).c_str(), cancel_at_once, nullptr, nullptr, 0)) return ERROR_SUCCESS;
  return GetLastError();
}

// Runs work in a child: whether SIGKILL ended it; else *status is its
// exit status.
bool killed_in_child(const std::function<int()>& work, int* status) {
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

void kill_self(void*) { raise(SIGKILL); }

class JournalPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    // Anyone's own journal folder may be made in the temporary folder.
    ASSERT_EQ(chmod(temporary.path().c_str(), 01777), 0);
  }
  // The caller's own journal folder: root's under its state home, any
  // other user's in the temporary folder.
  std::string own(uid_t uid) const {
    return uid == 0 ? state / "qevparts/journals" : temporary / ("qevparts-journals-" + std::to_string(uid));
  }
  TempDir dir{"emu_jplace_", MemoryFolder()};
  TempDir temporary{"emu_jplace_tmp_", MemoryFolder()};
  TempDir state{"emu_jplace_state_", MemoryFolder()};
  const ScopedEnv tmpdir{"TMPDIR", temporary.path().c_str()};
  const ScopedEnv state_home{"XDG_STATE_HOME", state.path().c_str()};
};

// A caller who may write another user's file but not its folder (nobody
// over a 0666 file in root's folder) copies onto it, killed before each
// system call in turn: the file holds its old bytes or the new, or the
// caller's own journal holds the old ones and the next replace writes
// them back; nothing stays behind.
TEST_F(JournalPlace, ACopyByAUserWhoCannotWriteTheFolderKeepsTheOldBytesAcrossAKill) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  const std::string old_bytes = pattern(300000, '!'), new_bytes = pattern(200000, 'A');
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_TRUE(dir.touch("dst", 0666, old_bytes));
  ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
  ASSERT_EQ(chmod((dir / "dst").c_str(), 0666), 0);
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
          int status = -1;
          ended = !killed_in_child(
              [&] {
                emu_sys_before_call(n, kill_self, nullptr);
                return copy(source, target) ? 0 : static_cast<int>(GetLastError() % 200 + 1);
              },
              &status);
          // A copy that runs through may fail at its end (another user's
          // file takes no times from it): it then gives the old bytes back.
          if (ended && bytes_of(target) != (status == 0 ? new_bytes : old_bytes))
            said += at + "the copy that ran through answered " + std::to_string(status) + " and left other bytes\n";
          kills += ended ? 0 : 1;
          const std::string left = bytes_of(target);
          const bool whole = left == old_bytes || left == new_bytes;
          torn += whole ? 0 : 1;
          // The next replace writes a kept journal back before it begins.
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
          std::set<std::string> names = FolderNames(dir.path());
          if (names != std::set<std::string>{"dst", "src"}) said += at + "a leftover beside the target\n";
          if (!FolderNames(own_folder).empty()) said += at + "a leftover in the caller's own folder\n";
        }
        if (!ended) said += "the copy never ran through\n";
        if (kills == 0 || torn == 0) said += "no kill met the target half-written\n";
        return said;
      },
      &answer));
  EXPECT_EQ(answer, "");
}

// Another user puts a file, a link or a folder at the journal's name
// beside the caller's own file, in a folder everyone may write (sticky):
// a copy onto the file, of one name (beside) or of two (in place, its
// journal then in the caller's own folder), succeeds, and the entry stays
// as it was.
TEST_F(JournalPlace, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  const std::string old_bytes = pattern(90000, '!'), new_bytes = pattern(70000, 'A');
  const std::string journal = dir / ".dst.emu_journal";
  struct Row {
    const char* what;
    std::function<bool()> plant;
  };
  const std::vector<Row> rows = {
      {"a file",
       [&] { return dir.touch(".dst.emu_journal", 0644, "theirs") && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a link", [&] { return symlink("dst", journal.c_str()) == 0 && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a folder", [&] { return dir.mkdir(".dst.emu_journal") && lchown(journal.c_str(), uid, gid) == 0; }},
  };
  for (const Row& row : rows) {
    for (const bool two_names : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (two_names ? ", a target of two names" : ", a target of one name"));
      for (const std::string& name : FolderNames(dir.path())) {
        if (rmdir((dir / name).c_str()) != 0) unlink((dir / name).c_str());
      }
      ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
      ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
      if (two_names) ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
      ASSERT_TRUE(row.plant());
      struct stat before;
      ASSERT_EQ(lstat(journal.c_str(), &before), 0);
      // A link's bytes are the file it names, the target itself here.
      const bool is_link = S_ISLNK(before.st_mode);
      const std::string planted = is_link ? "" : bytes_of(journal);
      EXPECT_TRUE(copy(dir / "src", dir / "dst")) << GetLastError();
      EXPECT_TRUE(bytes_of(dir / "dst") == new_bytes);
      if (two_names) EXPECT_TRUE(bytes_of(dir / "alias") == new_bytes) << "written in place";
      struct stat after;
      ASSERT_EQ(lstat(journal.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_TRUE((is_link ? "" : bytes_of(journal)) == planted);
      char target[64] = "";
      if (S_ISLNK(after.st_mode)) readlink(journal.c_str(), target, sizeof target - 1);
      EXPECT_STREQ(target, S_ISLNK(before.st_mode) ? "dst" : "");
      std::set<std::string> expected{"dst", "src", ".dst.emu_journal"};
      if (two_names) expected.insert("alias");
      EXPECT_EQ(FolderNames(dir.path()), expected);
      EXPECT_EQ(FolderNames(own(0)), std::set<std::string>{});
    }
  }
}

// A file at the journal's name that the caller owns but did not make as
// a journal is never written back, however well its header names the
// target: a second name of a file others may write (planted by one who
// may write that file but not the target), one open to others, one of two
// names. A copy onto the target cancelled at once leaves its bytes, and
// the planted file stays.
TEST_F(JournalPlace, APlantedJournalIsNeverWrittenBack) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  const gid_t group = 54321;
  const std::string theirs = pattern(40000, '!'), doc_bytes = pattern(50000, 'a'), src_bytes = pattern(60000, 'A');
  const std::string doc = dir / "doc", journal = dir / ".doc.emu_journal";
  struct Row {
    const char* what;
    // Plants the journal at its name, holding the header and bytes given.
    std::function<bool(const std::string&)> plant;
  };
  const std::vector<Row> rows = {
      {"a second name of a file the group may write",
       [&](const std::string& bytes) {
         // A member of the group links the file it may write at the
         // journal's name and writes through it.
         return dir.touch("notes", 0660, "") && chown((dir / "notes").c_str(), uid, group) == 0 &&
                chmod((dir / "notes").c_str(), 0660) == 0 && link((dir / "notes").c_str(), journal.c_str()) == 0 &&
                overwrite(dir / "notes", bytes);
       }},
      {"a journal others may read",
       [&](const std::string& bytes) {
         return dir.touch(".doc.emu_journal", 0644, bytes) && chown(journal.c_str(), uid, gid) == 0;
       }},
      {"a journal of two names",
       [&](const std::string& bytes) {
         return dir.touch(".doc.emu_journal", 0600, bytes) && chown(journal.c_str(), uid, gid) == 0 &&
                link(journal.c_str(), (dir / "copy").c_str()) == 0;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_EQ(chown(dir.path().c_str(), 0, group), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 02775), 0);
    ASSERT_TRUE(dir.touch("doc", 0644, doc_bytes));
    ASSERT_EQ(chown(doc.c_str(), uid, gid), 0);
    ASSERT_TRUE(dir.touch("src", 0644, src_bytes));
    ASSERT_TRUE(row.plant(journal_for(doc, theirs)));
    struct stat before;
    ASSERT_EQ(lstat(journal.c_str(), &before), 0);
    const std::string planted = bytes_of(journal);
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(copy_cancelled(dir / "src", doc)); }, &answer));
    EXPECT_EQ(answer, std::to_string(ERROR_REQUEST_ABORTED));
    EXPECT_TRUE(bytes_of(doc) == doc_bytes) << "the target took the planted bytes";
    struct stat after;
    ASSERT_EQ(lstat(journal.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(bytes_of(journal) == planted);
    EXPECT_EQ(FolderNames(own(uid)), std::set<std::string>{});
  }
}

// A writer killed half-way through a copy onto a file of two names leaves
// its journal; both names go and a new file takes the name, at the old
// inode where the file system gives it again (else the journal is made to
// name the new file's inode, its birth time the old file's). A cancelled
// copy onto the new file leaves its bytes, and the journal of the file
// that went is removed.
TEST_F(JournalPlace, AJournalIsNotWrittenIntoANewFileAtTheSameInode) {
  TempDir on_disk{"emu_jplace_disk_"};
  const std::string old_bytes = pattern(300000, '!'), new_bytes = pattern(400000, 'A'), fresh = pattern(20000, 'a');
  for (const TempDir* folder : {&dir, &on_disk}) {
    SCOPED_TRACE(folder->path());
    const std::string t = *folder / "t", t2 = *folder / "t2", journal = *folder / ".t.emu_journal";
    ASSERT_TRUE(folder->touch("t", 0644, old_bytes));
    ASSERT_TRUE(folder->touch("src", 0644, new_bytes));
    ASSERT_EQ(link(t.c_str(), t2.c_str()), 0);
    struct stat first;
    ASSERT_EQ(stat(t.c_str(), &first), 0);
    int status = -1;
    ASSERT_TRUE(killed_in_child(
        [&] {
          emu_replace* r = nullptr;
          if (emu_replace_begin_path(t.c_str(), EMU_REPLACE_IN_PLACE, 1000, &r) != ERROR_SUCCESS) return 1;
          if (write(emu_replace_fd(r), new_bytes.data(), 1000) != 1000) return 1;
          raise(SIGKILL);
          return 0;
        },
        &status));
    struct stat kept;
    ASSERT_EQ(lstat(journal.c_str(), &kept), 0) << "the killed writer left its journal";
    ASSERT_EQ(unlink(t.c_str()), 0);
    ASSERT_EQ(unlink(t2.c_str()), 0);
    ASSERT_TRUE(folder->touch("t", 0644, fresh));
    struct stat now;
    ASSERT_EQ(stat(t.c_str(), &now), 0);
    if (now.st_ino != first.st_ino || now.st_dev != first.st_dev) {
      // No inode given again here: the journal names the new file's.
      std::string bytes = bytes_of(journal);
      ASSERT_GE(bytes.size(), 32u);
      put_little(&bytes, 16, now.st_dev, 8);
      put_little(&bytes, 24, now.st_ino, 8);
      const int fd = open(journal.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, bytes.data(), 32, 0), 32);
      close(fd);
    }
    EXPECT_EQ(copy_cancelled(*folder / "src", t), static_cast<DWORD>(ERROR_REQUEST_ABORTED));
    EXPECT_TRUE(bytes_of(t) == fresh) << "the new file took the old file's bytes";
    EXPECT_EQ(FolderNames(folder->path()), (std::set<std::string>{"t", "src"}));
    unlink(t.c_str());
    unlink((*folder / "src").c_str());
  }
}

// A second whole copy onto a target of two names runs before each call of
// a first one in turn (on the same thread, so it cannot wait for the
// first): both succeed, the target holds the copied bytes under both
// names, and no journal or temporary stays, beside it or in the caller's
// own folder.
TEST_F(JournalPlace, TwoCopiesInPlaceAtEveryCallBothSucceed) {
  const std::string old_bytes = pattern(200000, '!'), new_bytes = pattern(150000, 'A');
  const std::string source = dir / "src", target = dir / "dst";
  struct Second {
    std::string source, target;
    bool ran = false;
    BOOL answer = FALSE;
    DWORD error = 0;
  } second{source, target};
  int rows = 0;
  bool ended = false;
  for (int64_t n = 1; !ended && n < 2000; ++n) {
    SCOPED_TRACE("the second copy before call " + std::to_string(n));
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
    ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
    ASSERT_EQ(link(target.c_str(), (dir / "alias").c_str()), 0);
    second.ran = false;
    emu_sys_before_call(
        n,
        [](void* arg) {
          Second* s = static_cast<Second*>(arg);
          s->ran = true;
          s->answer = copy(s->source, s->target);
          s->error = GetLastError();
        },
        &second);
    const BOOL first = copy(source, target);
    const DWORD first_error = GetLastError();
    emu_sys_before_call(0, nullptr, nullptr);
    ended = !second.ran;
    rows += second.ran ? 1 : 0;
    EXPECT_TRUE(first) << "the first answered " << first_error;
    if (second.ran) EXPECT_TRUE(second.answer) << "the second answered " << second.error;
    EXPECT_TRUE(bytes_of(target) == new_bytes);
    struct stat a, b;
    ASSERT_EQ(lstat(target.c_str(), &a), 0);
    ASSERT_EQ(lstat((dir / "alias").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino) << "the target's names are no longer one file";
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"src", "dst", "alias"}));
    EXPECT_EQ(FolderNames(own(0)), std::set<std::string>{});
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace journal_place
