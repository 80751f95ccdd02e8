// Start-up and the menus, with the real module under zozhost: the main
// job's scenario (which also inserts its bolt), the two sub-menus opened
// again and again, and categories whose list file is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "emu/host/scenario_tests/scenario_run.h"

namespace scenariotest {
namespace {

std::string MenusDir() { return WindowsName(SamplesDir() + "/text/usascii/menus"); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(MainJob, StartsTheModuleRegistersItsMenuAndInsertsTheBolt) {
  ScenarioRun run = RunScenario(ReadFile(SamplesDir() + "/scenarios/insert_bolt.scn"));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out.front(), "user_initialize_plus returned 0");

  // The menu file and its auxiliary file come from the text root's
  // language folder; the 13 buttons follow in table order.
  const char* const kButtons[][2] = {{"ljyjgj", "10"}, {"zc", "290"},   {"fl", "300"},    {"cl", "310"}, {"th", "320"},
                                     {"mj", "330"},    {"xc", "340"},   {"yyqd", "350"},  {"jj", "9"},   {"dq", "380"},
                                     {"motor", "390"}, {"qita", "400"}, {"assembly", "0"}};
  std::vector<std::string> startup = {
      "ProUndoclearBypassInitialize_v(7)",
      "ProMenuFileRegister_v(7, \"assembly\", \"assembly.mnu\", null, \"" + MenusDir() + "\")",
      "ProMenuAuxfileRegister_v(7, \"assembly\", \"assembly.aux\", null, \"" + MenusDir() + "\")"};
  for (const auto& b : kButtons)
    startup.push_back(std::string("ProMenubuttonActionSet_v(7, \"assembly\", \"") + b[0] + "\", *, *, " + b[1] + ")");
  EXPECT_EQ(InOrder(run.journal, startup), "");
  // One data pointer for every button, and no other button of "assembly".
  std::set<std::string> data;
  for (const std::string& line : run.journal)
    if (LineMatches(line, "ProMenubuttonActionSet_v(7, \"assembly\", *, *, *, *)")) data.insert(Arguments(line)[4]);
  EXPECT_EQ(CountMatching(run.journal, "ProMenubuttonActionSet_v(7, \"assembly\", *, *, *, *)"), 13u);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_NE(*data.begin(), "null");

  // The dialog reached the provider set by zozhost: the framework the
  // module uses is the one copy in the process.
  EXPECT_EQ(run.dialogs, std::vector<std::string>{"QEVLibs-BOLTS"});
  std::string bolt = WindowsName(SamplesDir() + "/GBLib/joint_fasten/Bolts/BOLT_M10.PRT");
  EXPECT_EQ(run.viewers, (std::vector<std::string>{bolt, bolt}));
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(InOrder(run.journal, {"ProMenuProcess_v(7, \"ljyjgj\", *)", "ProFaminstanceCreate_v(7, *, *)",
                                  "ProMdlCurrentGet_v(7, *)", "ProMdlTypeGet_v(7, *, *)",
                                  "ProAsmcompAssemble_v(7, *, *, *, *)", "ProAsmcompIsUnderconstrained_v(7, *, *)",
                                  "ProAsmcompConstrRemove_v(7, *, -1)", "ProAsmcompConstrRedefUI_v(7, *)",
                                  "ProWindowCurrentGet_v(7, *)", "ProWindowActivate_v(7, 1)", "ProMenuDelete_v(7)"}),
            "");
  EXPECT_EQ(CountMatching(run.journal, "ProFeatureDelete_v*"), 0u);
  EXPECT_EQ(run.components, (std::vector<std::string>{"1 base_plate.prt - -", "40 bolt_m10.prt BOLT_M10X40 -"}));
}

// A library without list files: each category reports its missing file and
// opens nothing, while the sub-menus register and run as usual.
TEST(Menus, SubMenusRegisterAgainOnEachOpeningAndAMissingListOpensNoDialog) {
  TempDir lib;
  std::filesystem::copy_file(SamplesDir() + "/top.asm", lib.path() + "/top.asm");
  std::filesystem::copy_file(SamplesDir() + "/base_plate.prt", lib.path() + "/base_plate.prt");
  ScenarioRun run = RunScenario(
      "open top.asm\n"
      "pick assembly ljyjgj\npick ljyjgj ls\npick ljyjgj OK\n"
      "pick assembly ljyjgj\npick ljyjgj OK\n"
      "pick assembly jj\npick jj czj\npick jj OK\n",
      lib.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;

  const struct {
    const char* menu;
    const char* file;
    std::vector<std::pair<const char*, const char*>> buttons;
  } kSubMenus[] = {
      {"ljyjgj",
       "action_asm1.mnu",
       {{"ls", "200"},
        {"lm", "201"},
        {"ld", "202"},
        {"dq", "203"},
        {"xz", "204"},
        {"md", "205"},
        {"zhj", "206"},
        {"OK", "-99"}}},
      {"jj",
       "action_asm9.mnu",
       {{"czj", "360"},
        {"dxj", "361"},
        {"dwj", "362"},
        {"ddj", "363"},
        {"ddingj", "364"},
        {"fzzc", "365"},
        {"jjj", "366"},
        {"zzzj", "367"},
        {"qtj", "368"},
        {"jq", "369"},
        {"mfq", "370"},
        {"OK", "-99"}}},
  };
  auto opening = [&](const auto& sub) {
    std::vector<std::string> lines = {std::string("ProMenuFileRegister_v(7, \"") + sub.menu + "\", \"" + sub.file +
                                      "\", null, \"" + MenusDir() + "\")"};
    for (const auto& [button, id] : sub.buttons)
      lines.push_back(
          std::string("ProMenubuttonActionSet_v(7, \"") + sub.menu + "\", \"" + button + "\", *, *, " + id + ")");
    lines.push_back(std::string("ProMenuCreate_v(7, 0, \"") + sub.menu + "\", *)");
    lines.push_back(std::string("ProMenuProcess_v(7, \"") + sub.menu + "\", *)");
    lines.push_back("ProMenuDelete_v(7)");
    return lines;
  };
  // "ljyjgj" twice, registered again in full each time, then "jj".
  std::vector<std::string> expected = opening(kSubMenus[0]);
  for (const auto& sub : {kSubMenus[0], kSubMenus[1]})
    for (const std::string& line : opening(sub)) expected.push_back(line);
  EXPECT_EQ(InOrder(run.journal, expected), "");
  EXPECT_EQ(CountMatching(run.journal, "ProMenubuttonActionSet_v(7, \"ljyjgj\", *, *, *, *)"), 16u);
  EXPECT_EQ(CountMatching(run.journal, "ProMenubuttonActionSet_v(7, \"jj\", *, *, *, *)"), 12u);
  EXPECT_EQ(CountMatching(run.journal, "ProMenuDelete_v(7)"), 3u);

  // The two missing list files: their message each, no dialog, no window.
  const std::string kMissing = "MENU文件不存在或文件名不正确！";
  EXPECT_EQ(run.messages, (std::vector<std::string>{kMissing, kMissing}));
  EXPECT_TRUE(run.dialogs.empty());
  EXPECT_EQ(CountMatching(run.journal, "ProWindow*"), 0u);
  EXPECT_EQ(CountMatching(run.journal, "ProMdl*"), 0u);
}

}  // namespace
}  // namespace scenariotest
