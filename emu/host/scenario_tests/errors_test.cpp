// A scenario step that cannot be taken ends the run with exit status 2 and
// says which line and why; the module still ends and unloads cleanly.
#include <gtest/gtest.h>

#include "emu/host/scenario_tests/scenario_run.h"

namespace scenariotest {
namespace {

TEST(ScenarioErrors, AStepThatCannotBeTakenEndsTheRun) {
  const struct {
    const char* scenario;
    const char* error;
  } kCases[] = {
      {"open nothing.asm\n", "line 1: cannot open "},
      {"open top.asm\nmodel 0\n", "line 2: no dialog is open"},
      {"pick assembly nosuch\n", "line 1: menu \"assembly\" has no button \"nosuch\""},
      {"pick ljyjgj ls\n", "line 1: no menu \"ljyjgj\" is open"},
      {"pick assembly ljyjgj\npick ljyjgj nosuch\npick ljyjgj OK\n",
       "line 2: menu \"ljyjgj\" has no button \"nosuch\""},
      {"pick assembly ljyjgj\npick ljyjgj OK\npick ljyjgj ls\n", "line 3: menu \"ljyjgj\" is not being processed"},
      // the pins list has two rows: the blank entry added none
      {"open top.asm\npick assembly ljyjgj\npick ljyjgj xz\nmodel 2\n", "line 4: the model list has no row 2"},
      {"open top.asm\npick assembly ljyjgj\npick ljyjgj xz\nsize NO_SUCH\n",
       "line 4: the size list has no row \"NO_SUCH\""},
      // the dialog ended with insert: the next step has no dialog
      {"open top.asm\npick assembly ljyjgj\npick ljyjgj ls\ninsert\nsize 0\npick ljyjgj OK\n",
       "line 5: no dialog is open"},
      {"open top.asm\npick assembly ljyjgj\npick ljyjgj ls\ninsert\npick nosuch x\npick ljyjgj OK\n",
       "line 5: no menu \"nosuch\" is open"},
      {"open top.asm\npick assembly xc\ncategory 0\n", "line 3: the dialog has no category list"},
      {"open top.asm\npick assembly zc\nlength 5\n", "line 3: the dialog has no length box"},
  };
  for (const auto& c : kCases) {
    ScenarioRun run = RunScenario(c.scenario);
    EXPECT_EQ(run.exit_status, 2) << c.scenario;
    EXPECT_NE(run.err.find(std::string("run.scn: ") + c.error), std::string::npos) << c.scenario << run.err;
  }
}

}  // namespace
}  // namespace scenariotest
