// pfa_move_file and pfa_delete_file of a file torn by a killed write in
// place write its old bytes back first, so that its other names are whole
// again.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/journal_fixture.h"

namespace {

class PfaMoveTorn : public JournalFolders {
 protected:
  PfaMoveTorn() : JournalFolders("pfa_torn_") {}
  void SetUp() override {
    JournalFolders::SetUp();
    pfafs_test_register();
  }
  bool move(const char* from, const char* to) const {
    pfa* source = pfa_new_from_name((dir / from).c_str());
    pfa* target = pfa_new_from_name((dir / to).c_str());
    const int32_t status = pfa_move_file(source, target);
    pfa_dispose(&source);
    pfa_dispose(&target);
    return status == PFA_E_NO_ERROR;
  }
  bool remove(const char* name) const {
    pfa* h = pfa_new_from_name((dir / name).c_str());
    const int32_t status = pfa_delete_file(h, 0);
    pfa_dispose(&h);
    return status == PFA_E_NO_ERROR;
  }
};

TEST_F(PfaMoveTorn, AMoveOverOrOfATornFileOrItsRemovalWritesItsOldBytesBack) {
  ExpectTornFileRenamedOrRemovedGetsItsOldBytesBack({
      {"pfa_move_file of b over t", [&] { return move("b", "t"); }},
      {"pfa_move_file of t to x", [&] { return move("t", "x"); }},
      {"pfa_delete_file of t", [&] { return remove("t"); }},
  });
}

}  // namespace
