// Insertion with the real module under zozhost: what the current model and
// the constraint dialog's answers make of a chosen model or size.
#include <gtest/gtest.h>

#include "emu/host/scenario_tests/scenario_run.h"

namespace scenariotest {
namespace {

TEST(Insertion, TheCurrentModelAndTheConstraintAnswersDecideWhatStays) {
  ScenarioRun run = RunScenario(
      // a part as current model: nothing is assembled
      "open base_plate.prt\npick assembly ljyjgj\npick ljyjgj ls\nconstraint accept\ninsert\npick ljyjgj OK\n"
      "open top.asm\npick assembly ljyjgj\n"
      // fully constrained, then the constraint dialog aborted
      "pick ljyjgj lm\nsize NUT_M10_THIN\nunderconstrained 0\nconstraint abort\ninsert\n"
      // a double click on a size inserts it; the dialog ends with an error
      "pick ljyjgj ld\nconstraint error\ndblclick size 1\n"
      // a model without a family table is inserted itself, and accepted
      "pick ljyjgj dq\nconstraint accept\ninsert\n"
      "pick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::vector<std::string>> inserts =
      Blocks(run.journal, "ProMdlCurrentGet_v(7, *)", "ProWindowActivate_v(7, *)");
  ASSERT_EQ(inserts.size(), 4u);

  EXPECT_EQ(InOrder(inserts[0], {"ProMdlTypeGet_v(7, *, *)", "ProWindowCurrentGet_v(7, *)"}), "");
  EXPECT_EQ(CountMatching(inserts[0], "ProAsmcomp*"), 0u);

  EXPECT_EQ(InOrder(inserts[1], {"ProMdlTypeGet_v(7, *, *)", "ProAsmcompAssemble_v(7, *, *, *, *)",
                                 "ProAsmcompIsUnderconstrained_v(7, *, *)", "ProAsmcompConstrRedefUI_v(7, *)",
                                 "ProFeatureDelete_v(7, *, *, 1, null, 0)"}),
            "");
  EXPECT_EQ(CountMatching(inserts[1], "ProAsmcompConstrRemove_v*"), 0u);

  for (size_t k : {2, 3}) {
    EXPECT_EQ(InOrder(inserts[k], {"ProAsmcompAssemble_v(7, *, *, *, *)", "ProAsmcompIsUnderconstrained_v(7, *, *)",
                                   "ProAsmcompConstrRemove_v(7, *, -1)", "ProAsmcompConstrRedefUI_v(7, *)"}),
              "")
        << k;
  }
  EXPECT_EQ(CountMatching(inserts[2], "ProFeatureDelete_v(7, *, *, 1, null, 0)"), 1u);
  EXPECT_EQ(CountMatching(inserts[3], "ProFeatureDelete_v*"), 0u);

  // Sizes make instances; the washer has none. Only the washer stays.
  EXPECT_EQ(CountMatching(run.journal, "ProFaminstanceCreate_v(7, *, *)"), 3u);
  EXPECT_EQ(run.components, (std::vector<std::string>{"1 base_plate.prt - -", "42 washer_10.prt - -"}));
}

}  // namespace
}  // namespace scenariotest
