// pfa_copy_file onto root's own file in a folder everyone may write
// (sticky), where another user put a file, a link or a folder at a name
// the replace would use: the copy succeeds, and the entry stays as it was.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "tests/support/file_bytes.h"
#include "tests/support/planted_entries.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

int32_t copy(const std::string& from, const std::string& to) {
  pfa* source = pfa_new_from_name(from.c_str());
  pfa* target = pfa_new_from_name(to.c_str());
  const int32_t status = source != nullptr && target != nullptr ? pfa_copy_file(source, 1, target, 0) : -1;
  pfa_dispose(&source);
  pfa_dispose(&target);
  return status;
}

TEST(PfaCopyJournal, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  TempDir dir{"pfa_journal_", MemoryFolder()};
  TempDir state{"pfa_journal_state_", MemoryFolder()};
  const ScopedEnv state_home{"XDG_STATE_HOME", state.path().c_str()};
  ExpectPlantedEntriesBlockNoCopy(dir, state / "qevparts/journals", [](const std::string& from, const std::string& to) {
    const int32_t status = copy(from, to);
    return status == PFA_E_NO_ERROR ? std::string() : "status " + std::to_string(status);
  });
}

}  // namespace
