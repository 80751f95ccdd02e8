// Where a write in place keeps its journal, and which journal it trusts
// (file_replace_journal.cpp), through CopyFile: a caller who may write a
// file but not its folder keeps the old bytes across a kill at every call;
// entries another user puts at a journal's name block nothing and stay as
// they are; a journal planted through another file's second name, one open
// to others or one of two names is never written back; a journal left for
// a file that went is not written into a new file at its inode; and two
// writers of one target in place never write at once.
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
#include "emu/win32/core/wait_scale.h"
#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/tests/copy_writers.h"
#include "emu/win32/win32.h"
#include "tests/support/copy_calls.h"
#include "tests/support/fd_capture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/planted_entries.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace journal_place {
namespace {

using copy_calls::cancel_at_once;
using copy_calls::copy;
using copy_calls::wide;

// A CopyFileExW cancelled before its first byte: its last error.
DWORD copy_cancelled(const std::string& from, const std::string& to) {
  if (CopyFileExW(wide(from).c_str(), wide(to).c_str(), cancel_at_once, nullptr, nullptr, 0)) return ERROR_SUCCESS;
  return GetLastError();
}

class JournalPlace : public JournalFolders {
 protected:
  JournalPlace() : JournalFolders("emu_jplace_") {}
};

// CopyFileW by a caller who may write the file but not its folder, killed
// before each system call in turn, loses no byte.
TEST_F(JournalPlace, ACopyByAUserWhoCannotWriteTheFolderKeepsTheOldBytesAcrossAKill) {
  ExpectNoKillLosesTheOldBytes([](const std::string& from, const std::string& to) {
    return copy(from, to) ? 0 : static_cast<int>(GetLastError() % 200 + 1);
  });
}

// The same caller's CopyFileW over another user's file of one name, in a
// folder anyone may write, killed before each system call in turn: its
// MoveFileW of the file to another name then moves it whole.
TEST_F(JournalPlace, ARenameAfterAKilledCopyOfAnotherUsersFileMovesItWhole) {
  ExpectNoKillLosesTheOldBytes(
      [](const std::string& from, const std::string& to) {
        return copy(from, to) ? 0 : static_cast<int>(GetLastError() % 200 + 1);
      },
      [](const std::string& from, const std::string& to) {
        return MoveFileW(wide(from).c_str(), wide(to).c_str()) ? 0 : static_cast<int>(GetLastError());
      });
}

// Another user's entry at a name the replace would use blocks no
// CopyFileW and stays as it was.
TEST_F(JournalPlace, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  ExpectPlantedEntriesBlockNoCopy(dir, own(0), [](const std::string& from, const std::string& to) {
    return copy(from, to) ? std::string() : "error " + std::to_string(GetLastError());
  });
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
  const std::string theirs = FilePattern(40000, '!'), doc_bytes = FilePattern(50000, 'a'),
                    src_bytes = FilePattern(60000, 'A');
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
                OverwriteFile(dir / "notes", bytes);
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
    ASSERT_TRUE(row.plant(PlantableJournal(doc, theirs)));
    struct stat before;
    ASSERT_EQ(lstat(journal.c_str(), &before), 0);
    const std::string planted = FileBytes(journal);
    std::string answer;
    ASSERT_TRUE(run_as_nobody([&] { return std::to_string(copy_cancelled(dir / "src", doc)); }, &answer));
    EXPECT_EQ(answer, std::to_string(ERROR_REQUEST_ABORTED));
    EXPECT_TRUE(FileBytes(doc) == doc_bytes) << "the target took the planted bytes";
    struct stat after;
    ASSERT_EQ(lstat(journal.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(FileBytes(journal) == planted);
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
  const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(400000, 'A'),
                    fresh = FilePattern(20000, 'a');
  for (const TempDir* folder : {&dir, &on_disk}) {
    SCOPED_TRACE(folder->path());
    const std::string t = *folder / "t", t2 = *folder / "t2", journal = *folder / ".t.emu_journal";
    ASSERT_TRUE(folder->touch("t", 0644, old_bytes));
    ASSERT_TRUE(folder->touch("src", 0644, new_bytes));
    ASSERT_EQ(link(t.c_str(), t2.c_str()), 0);
    struct stat first;
    ASSERT_EQ(stat(t.c_str(), &first), 0);
    int status = -1;
    ASSERT_TRUE(KilledInChild(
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
      std::string bytes = FileBytes(journal);
      ASSERT_GE(bytes.size(), 32u);
      PutLittle(&bytes, 16, now.st_dev, 8);
      PutLittle(&bytes, 24, now.st_ino, 8);
      const int fd = open(journal.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, bytes.data(), 32, 0), 32);
      close(fd);
    }
    EXPECT_EQ(copy_cancelled(*folder / "src", t), static_cast<DWORD>(ERROR_REQUEST_ABORTED));
    EXPECT_TRUE(FileBytes(t) == fresh) << "the new file took the old file's bytes";
    EXPECT_EQ(FolderNames(folder->path()), (std::set<std::string>{"t", "src"}));
    unlink(t.c_str());
    unlink((*folder / "src").c_str());
  }
}

// A caller with no home of their own (nobody) keeps journals in the
// temporary folder; another user made that folder first. A copy that must
// write in place (the caller may write the file but not its folder) fails
// with the file as it was, and the standard error says which folder was
// refused and why, once.
TEST_F(JournalPlace, AJournalFolderAnotherUserMadeIsNamedOnTheStandardError) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  const std::string old_bytes = FilePattern(30000, '!');
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_TRUE(dir.touch("dst", 0666, old_bytes));
  ASSERT_EQ(chmod((dir / "dst").c_str(), 0666), 0);
  ASSERT_TRUE(dir.touch("src", 0644, FilePattern(20000, 'A')));
  const std::string taken = own(uid);
  ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
  std::string answer;
  ASSERT_TRUE(run_as_nobody(
      [&] {
        std::string said;
        emu_private_runtime_folder_report_again();
        const std::string err = CaptureFd(2, [&] {
          for (int i = 0; i < 2; ++i) {
            const BOOL ok = copy(dir / "src", dir / "dst");
            said += (ok ? "success" : std::to_string(GetLastError())) + ";";
          }
        });
        return said + "\n" + err;
      },
      &answer));
  EXPECT_EQ(answer, std::to_string(ERROR_ACCESS_DENIED) + ";" + std::to_string(ERROR_ACCESS_DENIED) +
                        ";\nstate folder: cannot use " + taken + ": owned by another user\n");
  EXPECT_TRUE(FileBytes(dir / "dst") == old_bytes);
  EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"dst", "src"}));
  EXPECT_EQ(FolderNames(taken), std::set<std::string>{});
}

// CopyFileW killed before each system call leaves nothing that outlives
// the next copy onto the target.
TEST_F(JournalPlace, NothingOfAKilledCopyOutlivesTheNext) {
  ExpectNothingOfAKilledWriterStays([](const std::string& from, const std::string& to) {
    return copy(from, to) ? 0 : static_cast<int>(GetLastError() % 200 + 1);
  });
}

// Two writers of a target of two names, so that both write it in place: a
// whole CopyFileW B in another process before each system call of a
// CopyFileW A in turn, and B started in another process while A stalls
// 30 ms before each of its calls. One writes at a time: each answers
// success, or ERROR_SHARING_VIOLATION once the other has held the target
// all its wait; the target holds the bytes of one that succeeded whole
// under both names, and no journal or temporary stays, beside it or in the
// caller's own folder.
TEST_F(JournalPlace, TwoWritersInPlaceNeverMixTheirBytes) {
  const std::string old_bytes = FilePattern(200000, '!'), a_bytes = FilePattern(150000, 'A'),
                    b_bytes = FilePattern(170000, 'a');
  const std::string target = dir / "dst";
  for (const bool stalled : {false, true}) {
    int rows = 0;
    bool ended = false;
    for (int64_t n = 1; !ended && n < 2000; ++n) {
      SCOPED_TRACE(std::string(stalled ? "A stalled at call " : "B run before call ") + std::to_string(n));
      for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
      ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
      ASSERT_TRUE(dir.touch("a", 0644, a_bytes));
      ASSERT_TRUE(dir.touch("b", 0644, b_bytes));
      ASSERT_EQ(link(target.c_str(), (dir / "alias").c_str()), 0);
      // B run before a call waits only a little for A, which cannot go on
      // meanwhile; B run beside a stalled A waits as long as it would.
      ForkedWriter b([&] {
        emu_wait_set_scale(stalled ? 0 : 5);
        return copy(dir / "b", target) ? 0 : static_cast<int>(GetLastError());
      });
      struct Hook {
        ForkedWriter* b;
        bool stalled;
        int answer = -1;
      } hook{&b, stalled};
      emu_sys_before_call(
          n,
          [](void* arg) {
            Hook* h = static_cast<Hook*>(arg);
            if (!h->stalled) {
              h->answer = h->b->Run();
              return;
            }
            h->b->Start();
            usleep(30000);
          },
          &hook);
      const BOOL a = copy(dir / "a", target);
      const DWORD a_error = a ? 0 : GetLastError();
      emu_sys_before_call(0, nullptr, nullptr);
      ended = !b.started();
      if (ended) break;
      ++rows;
      const int b_answer = stalled ? b.Finish() : hook.answer;
      EXPECT_TRUE(a || a_error == ERROR_SHARING_VIOLATION) << "A answered " << a_error;
      EXPECT_TRUE(b_answer == 0 || b_answer == ERROR_SHARING_VIOLATION) << "B answered " << b_answer;
      EXPECT_TRUE(a || b_answer == 0) << "neither wrote";
      const std::string now = FileBytes(target);
      // Run before A's call, B ran whole before A wrote or after it ended.
      if (!stalled) EXPECT_TRUE(a) << "A answered " << a_error;
      EXPECT_TRUE((a && now == a_bytes) || (b_answer == 0 && now == b_bytes))
          << now.size() << " bytes, A answered " << a_error << ", B " << b_answer;
      EXPECT_TRUE(FileBytes(dir / "alias") == now);
      struct stat one, two;
      ASSERT_EQ(lstat(target.c_str(), &one), 0);
      ASSERT_EQ(lstat((dir / "alias").c_str(), &two), 0);
      EXPECT_EQ(one.st_ino, two.st_ino) << "the target's names are no longer one file";
      EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"a", "b", "dst", "alias"}));
      EXPECT_EQ(FolderNames(own(0)), std::set<std::string>{});
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(rows, 10);
  }
}

}  // namespace
}  // namespace journal_place
