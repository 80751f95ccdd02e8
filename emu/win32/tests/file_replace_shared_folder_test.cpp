// A write in place in a folder a group may write (02775, not sticky), of a
// file with a second name in its owner's private folder, against another
// member of the group who acts on the names beside it before each system
// call of the copy in turn: renames the live journal away and back after
// the copy, removes it and kills the writer, puts a file of theirs at its
// name, or renames a file of the caller's (holding the member's bytes)
// onto it. The file only ever holds its old bytes or the copied ones,
// under both names, even after the next replace; nothing the member put
// there is named as a journal kept, and the member's entries stay.
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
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
#include "tests/support/fd_capture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/temp_dir.h"

namespace shared_folder {
namespace {

constexpr gid_t kGroup = 54321;

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

DWORD cancel_at_once(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID) {
  return PROGRESS_CANCEL;
}

class SharedFolder : public JournalFolders {
 protected:
  SharedFolder() : JournalFolders("emu_shared_") {}
};

// What the member does before call n, and what it puts right after the
// copy (the journal renamed back); kill tells the copy to be killed then.
struct Move {
  const char* what;
  bool kill;
  std::function<void()> act;
  std::function<void()> after;
};

TEST_F(SharedFolder, AGroupMemberCannotReachTheJournalOfAWriteInPlace) {
  uid_t member = 0;
  gid_t member_gid = 0;
  ASSERT_TRUE(nobody_ids(&member, &member_gid));
  TempDir owners{"emu_shared_private_", MemoryFolder()};
  const std::string old_bytes = FilePattern(120000, '!'), new_bytes = FilePattern(90000, 'A'),
                    theirs = FilePattern(60000, 'a');
  const std::string doc = dir / "doc", doc2 = owners / "doc2", journal = dir / ".doc.emu_journal",
                    filling = dir / ".doc.emu_jnew", stash = dir / "stash", saved = dir / "saved";
  // The member plants at the journal's name only where nothing is.
  const auto free_at = [](const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0;
  };
  const std::vector<Move> moves = {
      {"renames the live journal away and back", false,
       [&] {
         if (!free_at(journal)) rename(journal.c_str(), stash.c_str());
       },
       [&] {
         if (!free_at(stash)) rename(stash.c_str(), journal.c_str());
       }},
      {"removes the live journal and the writer is killed", true,
       [&] {
         unlink(journal.c_str());
         unlink(filling.c_str());
       },
       nullptr},
      {"puts a file of theirs open to others at its name", false,
       [&] {
         for (const std::string& at : {journal, filling}) {
           if (!free_at(at)) continue;
           FILE* f = fopen(at.c_str(), "w");
           if (f == nullptr) continue;
           fputs("theirs", f);
           fclose(f);
           chmod(at.c_str(), 0644);
           chown(at.c_str(), member, kGroup);
         }
       },
       nullptr},
      {"renames a file of the caller's onto its name", false,
       [&] {
         if (free_at(journal)) rename(saved.c_str(), journal.c_str());
       },
       nullptr},
  };
  for (const Move& move : moves) {
    bool ended = false;
    for (int64_t n = 1; !ended && n < 2000; ++n) {
      SCOPED_TRACE(std::string("the member ") + move.what + " before call " + std::to_string(n));
      for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
      unlink(doc2.c_str());
      ASSERT_EQ(chown(dir.path().c_str(), 0, kGroup), 0);
      ASSERT_EQ(chmod(dir.path().c_str(), 02775), 0);
      ASSERT_TRUE(dir.touch("doc", 0644, old_bytes));
      ASSERT_EQ(link(doc.c_str(), doc2.c_str()), 0);
      ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
      // The caller's own file, owner-only, of one name, with the member's
      // bytes: a journal's header naming doc, then theirs.
      ASSERT_TRUE(dir.touch("saved", 0600, PlantableJournal(doc, theirs)));
      const std::string err = CaptureFd(2, [&] {
        int status = -1;
        const bool killed = KilledInChild(
            [&] {
              emu_sys_before_call(
                  n,
                  [](void* arg) {
                    const Move* m = static_cast<const Move*>(arg);
                    m->act();
                    if (m->kill) raise(SIGKILL);
                  },
                  const_cast<Move*>(&move));
              const BOOL ok = CopyFileW(wide(dir / "src").c_str(), wide(doc).c_str(), FALSE);
              const bool reached = emu_sys_fault_calls() >= n;
              emu_sys_before_call(0, nullptr, nullptr);
              return (ok ? 0 : static_cast<int>(GetLastError() % 100 + 1)) + (reached ? 0 : 100);
            },
            &status);
        // The copy ran through with no move of the member's before it.
        ended = move.kill ? !killed : status >= 100;
        if (status >= 100) status -= 100;
        if (move.after) move.after();
        // A writer killed half-way leaves the file torn until the next.
        const std::string left = FileBytes(doc);
        if (!killed) {
          EXPECT_TRUE(left == old_bytes || left == new_bytes) << "after the copy: " << left.size() << " bytes";
          EXPECT_EQ(status == 0, left == new_bytes) << "the copy answered " << status;
        }
        // The next replace, given up at once, writes back only what the
        // caller's own journal kept.
        EXPECT_FALSE(CopyFileExW(wide(dir / "src").c_str(), wide(doc).c_str(), cancel_at_once, nullptr, nullptr, 0));
        const std::string next = FileBytes(doc);
        EXPECT_TRUE(next == old_bytes || next == new_bytes) << "after the next: " << next.size() << " bytes";
        if (!killed && status == 0) EXPECT_TRUE(next == new_bytes) << "the success was rolled back";
        EXPECT_TRUE(FileBytes(doc2) == next) << "the names are no longer one file";
      });
      EXPECT_EQ(err.find("kept in " + dir.path()), std::string::npos) << err;
      EXPECT_EQ(FolderNames(own(0)), std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace shared_folder
