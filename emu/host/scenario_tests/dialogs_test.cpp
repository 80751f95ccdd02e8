// The part dialogs of the real module under zozhost, on the sample library:
// the one-level bolts dialog, two-level categories, the profile dialog with
// its length, and the list-file cases the library holds.
#include <gtest/gtest.h>

#include "emu/host/scenario_tests/scenario_run.h"

namespace scenariotest {
namespace {

const std::string kLoadFailed = "打开模型文件失败！请检查文件是否存在或者是否与mnu文件中描述一致！";

std::string Model(const std::string& below_gblib) { return WindowsName(SamplesDir() + "/GBLib/" + below_gblib); }

std::string Load(const std::string& below_gblib) { return "ProMdlLoad_v(7, \"" + Model(below_gblib) + "\", -1, 0, *)"; }

// The listing that follows each load of a preview: its instances one by one.
size_t InstancesListed(const std::vector<std::string>& journal, const std::string& below_gblib, size_t which = 0) {
  std::vector<std::vector<std::string>> blocks = Blocks(journal, Load(below_gblib), "ProMdlDelete_v(7, *)");
  return which < blocks.size() ? CountMatching(blocks[which], "ProArrayObjectAdd_v(7, *, -1, 1, *)") : 0;
}

TEST(PartDialogs, TheBoltsDialogListsSizesAndErasesWhatItNoLongerShows) {
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly ljyjgj\npick ljyjgj ls\n"
      "model 1\nkey down model\nmodel 1\ncancel\npick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.dialogs, std::vector<std::string>{"QEVLibs-BOLTS"});
  const std::string m10 = "joint_fasten/Bolts/BOLT_M10.PRT", m12 = "joint_fasten/Bolts/BOLT_M12.PRT",
                    stud = "joint_fasten/Bolts/STUD_M8.PRT";
  // The down key moves to the third row, and the preview follows it.
  EXPECT_EQ(run.viewers, (std::vector<std::string>{Model(m10), Model(m12), Model(stud), Model(m12)}));

  EXPECT_EQ(InOrder(run.journal, {Load(m10), "ProFamtableInit_v(7, *, *)", "ProArrayAlloc_v(7, 0, 80, 1, *)",
                                  "ProFamtableInstanceVisit_v(7, *, *, *, *)", "ProArraySizeGet_v(7, *, *)",
                                  "ProArrayFree_v(7, *)", "ProMdlDelete_v(7, *)",
                                  // another row: the model shown before is erased, the new one loaded
                                  "ProMdlInit_v(7, \"BOLT_M10.PRT\", 2, *)", "ProMdlEraseAll_v(7, *)", Load(m12),
                                  "ProMdlInit_v(7, \"BOLT_M12.PRT\", 2, *)", "ProMdlEraseAll_v(7, *)", Load(stud),
                                  "ProMdlInit_v(7, \"STUD_M8.PRT\", 2, *)", "ProMdlEraseAll_v(7, *)", Load(m12),
                                  // Cancel erases the last clicked model, then the window is active again
                                  "ProMdlInit_v(7, \"BOLT_M12.PRT\", 2, *)", "ProMdlEraseAll_v(7, *)",
                                  "ProWindowCurrentGet_v(7, *)", "ProWindowActivate_v(7, 1)", "ProMenuDelete_v(7)"}),
            "");
  // Three sizes of M10; two of M12, whose newest file is version 2; none
  // for the stud without a family table.
  EXPECT_EQ(InstancesListed(run.journal, m10), 3u);
  EXPECT_EQ(InstancesListed(run.journal, m12), 2u);
  EXPECT_EQ(InstancesListed(run.journal, stud), 0u);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(CountMatching(run.journal, "ProAsmcompAssemble_v*"), 0u);
  EXPECT_EQ(run.components, std::vector<std::string>{"1 base_plate.prt - -"});
}

TEST(PartDialogs, TwoLevelCategoriesFindTheirSubListsWhateverTheirCase) {
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly zc\n"
      "category TAPER.ROLLER\ncategory THRUST\ncategory 0\nmodel 1\nconstraint accept\ninsert\n"
      "pick assembly fl\nsize FLANGE_DN50_PN16\nconstraint accept\ninsert\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.dialogs, (std::vector<std::string>{"QEVLibs-ROLLING_BEARINGS", "QEVLibs-FLANGES"}));
  // "/taper.roller" keeps its point; the folder and its list are found
  // whatever their case on disk; THRUST has no sub-list and shows nothing.
  EXPECT_EQ(run.viewers, (std::vector<std::string>{Model("rolling_bears/DEEP_GROOVE/BEARING_6000.PRT"),
                                                   Model("rolling_bears/TAPER.ROLLER/BEARING_30205.PRT"),
                                                   Model("rolling_bears/DEEP_GROOVE/BEARING_6000.PRT"),
                                                   Model("rolling_bears/DEEP_GROOVE/BEARING_6200.PRT"),
                                                   Model("flanges/PLATE_FLANGE/FLANGE_DN50.PRT")}));
  EXPECT_EQ(run.messages, std::vector<std::string>{kLoadFailed});
  EXPECT_EQ(InstancesListed(run.journal, "rolling_bears/DEEP_GROOVE/BEARING_6000.PRT"), 2u);
  EXPECT_EQ(run.components, (std::vector<std::string>{"1 base_plate.prt - -", "40 bearing_6200.prt - -",
                                                      "41 flange_dn50.prt FLANGE_DN50_PN16 -"}));
}

TEST(PartDialogs, AProfileTakesLengthsFrom0To100000AndRefusesTheRest) {
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly xc\n"
      "length -1\ninsert\nlength 100000.5\ninsert\nlength abc\ninsert\n"
      "length 0\nconstraint accept\ninsert\n"
      "pick assembly xc\nlength 100000\nsize ANGLE_50X6\nconstraint accept\ninsert\n"
      "pick assembly xc\nmodel CHANNEL_10.PRT\nconstraint accept\ninsert\n"
      "pick assembly xc\nmodel FLAT_BAR_40.PRT\nconstraint accept\ninsert\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.dialogs, std::vector<std::string>(4, "QEVLibs-XINGCAI"));
  // The refusals keep the first dialog open: the length 0 is then taken.
  EXPECT_EQ(run.messages, (std::vector<std::string>{"Enter a number from 0 to 100000.",
                                                    "Enter a number from 0 to 100000.", "Enter a number."}));
  // The default length is 100; a profile without LENGTH is still placed.
  EXPECT_EQ(run.components, (std::vector<std::string>{"1 base_plate.prt - -", "40 angle_50.prt ANGLE_50X5 0",
                                                      "41 angle_50.prt ANGLE_50X6 100000", "42 channel_10.prt - 100",
                                                      "43 flat_bar_40.prt - -"}));
  EXPECT_EQ(CountMatching(run.journal, "ProAsmcompAssemble_v*"), 4u);
  EXPECT_EQ(CountMatching(run.journal, "ProParameterInit_v(7, *, \"LENGTH\", *)"), 4u);
  EXPECT_EQ(CountMatching(run.journal, "ProParameterValueSet_v*"), 3u);
  EXPECT_EQ(CountMatching(run.journal, "ProSolidRegenerate_v(7, *, 0)"), 3u);
}

TEST(PartDialogs, ListFileCasesOfTheSampleLibrary) {
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly ljyjgj\n"
      // "  bolt_m12.prt.2  ": blanks and version cut, the newest file loaded
      "pick ljyjgj ls\nmodel BOLT_M12.PRT\nsize BOLT_M12X60\nconstraint accept\ninsert\n"
      // a model whose file is missing, and the dialog still usable after it
      "pick ljyjgj ld\nmodel SCREW_M5.PRT\nmodel 0\ncancel\n"
      // a file that ends right after its last name line
      "pick ljyjgj md\nmodel RIVET_5.PRT\ncancel\n"
      // a blank name line adds no row: the second row is the third entry
      "pick ljyjgj xz\nmodel 1\ncancel\n"
      "pick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.dialogs,
            (std::vector<std::string>{"QEVLibs-BOLTS", "QEVLibs-SCREWS", "QEVLibs-RIVETS", "QEVLibs-PINS"}));
  EXPECT_EQ(InOrder(run.viewers, {Model("joint_fasten/Bolts/BOLT_M12.PRT"), Model("joint_fasten/screws/SCREW_M5.PRT"),
                                  Model("joint_fasten/screws/SCREW_M6.PRT"), Model("joint_fasten/rivets/RIVET_5.PRT"),
                                  Model("joint_fasten/pins/PIN_8.PRT")}),
            "");
  EXPECT_EQ(run.messages, std::vector<std::string>{kLoadFailed});
  EXPECT_EQ(run.components, (std::vector<std::string>{"1 base_plate.prt - -", "40 bolt_m12.prt BOLT_M12X60 -"}));
}

}  // namespace
}  // namespace scenariotest
