// A copy by pfu_copy_file onto a file written in place keeps its old bytes
// where a crash cannot lose them, and trusts no entry another user put at
// its journal's name: a caller who may write the file but not its folder,
// killed before each system call in turn, leaves the old bytes, the new,
// or a journal in the caller's own folder that the next replace writes
// back; another user's file, link or folder at the journal's name in a
// folder everyone may write blocks no copy and stays as it was; a copy
// killed at any call leaves nothing the next copy does not remove.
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
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/planted_entries.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// The copy as the layer takes names: 1 for success.
PF_Status copy(const std::string& from, const std::string& to) {
  return pfu_copy_file(("c:" + from).c_str(), ("c:" + to).c_str(), 0);
}

class PfuCopyJournal : public JournalFolders {
 protected:
  PfuCopyJournal() : JournalFolders("pfu_journal_") {}
};

// pfu_copy_file by a caller who may write the file but not its folder,
// killed before each system call in turn, loses no byte.
TEST_F(PfuCopyJournal, ACopyByAUserWhoCannotWriteTheFolderKeepsTheOldBytesAcrossAKill) {
  ExpectNoKillLosesTheOldBytes(
      [](const std::string& from, const std::string& to) { return copy(from, to) == 1 ? 0 : 1; });
}

// Another user's entry at a name the replace would use blocks no
// pfu_copy_file and stays as it was.
TEST_F(PfuCopyJournal, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  ExpectPlantedEntriesBlockNoCopy(dir, own(0), [](const std::string& from, const std::string& to) {
    const PF_Status status = copy(from, to);
    return status == 1 ? std::string() : "status " + std::to_string(status);
  });
}

// pfu_copy_file killed before each system call leaves nothing that
// outlives the next copy onto the target.
TEST_F(PfuCopyJournal, NothingOfAKilledCopyOutlivesTheNext) {
  ExpectNothingOfAKilledWriterStays(
      [](const std::string& from, const std::string& to) { return copy(from, to) == 1 ? 0 : 1; });
}

// pfu_move over a file torn by a killed write in place, and of it, writes
// its old bytes back first: its other name is whole again.
TEST_F(PfuCopyJournal, AMoveOverOrOfATornFileWritesItsOldBytesBack) {
  const auto move = [&](const char* from, const char* to) {
    return pfu_move(("c:" + (dir / from)).c_str(), ("c:" + (dir / to)).c_str(), 0, 0) == PF_OK;
  };
  ExpectTornFileRenamedOrRemovedGetsItsOldBytesBack({
      {"pfu_move of b over t", [&] { return move("b", "t"); }},
      {"pfu_move of t to x", [&] { return move("t", "x"); }},
  });
}

}  // namespace
