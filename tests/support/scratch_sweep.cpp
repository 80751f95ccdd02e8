// Removes the scratch folders that a test case's child processes made and
// left (tests/support/scratch_list.h): the program publishes a list as its
// run starts, sweeps it after each case and removes it when the run ends.
// A death-test child hears none of these events, so it never sweeps.
//
// Linked into every test program as an object of its own, so that its
// static initializer runs although nothing calls into it.
#include <gtest/gtest.h>

#include "tests/support/scratch_list.h"

namespace {

class ScratchSweep : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override { OpenScratchList(); }
  // After the case's fixture is gone and its children have been waited for.
  void OnTestEnd(const testing::TestInfo&) override { SweepScratchFolders(); }
  void OnTestProgramEnd(const testing::UnitTest&) override { CloseScratchList(); }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchSweep);
  return true;
}();

}  // namespace
