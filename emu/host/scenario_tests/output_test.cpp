// What zozhost shows of a run, as a person at the host would read it: the
// rows of the part dialogs' lists, messages and the host's notes where they
// happen, a journal that is the same text run after run, and a clear error
// for what cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "emu/host/scenario_tests/scenario_run.h"
#include "tests/support/child_run.h"

namespace scenariotest {
namespace {

std::vector<std::string> Sample(const std::string& scenario, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"--library",  SamplesDir(), "--text-root",
                                   SamplesDir(), "--scenario", SamplesDir() + "/scenarios/" + scenario};
  args.insert(args.end(), options.begin(), options.end());
  ScenarioRun run = RunZozhost(args);
  EXPECT_EQ(run.exit_status, 0) << scenario << run.err;
  return run.out;
}

// The lines before the journal that begin with one of the prefixes.
std::vector<std::string> Shown(const std::vector<std::string>& out, std::vector<std::string> prefixes) {
  std::vector<std::string> shown;
  for (const std::string& line : out) {
    if (line == "journal:") break;
    for (const std::string& p : prefixes)
      if (line.rfind(p, 0) == 0) shown.push_back(line);
  }
  return shown;
}

TEST(Output, TheMainJobShowsTheListsAndTheBoltAndJournalsTheSameTextTwice) {
  std::vector<std::string> first = Sample("insert_bolt.scn");
  std::string bolt = "viewer: " + WindowsName(SamplesDir() + "/GBLib/joint_fasten/Bolts/BOLT_M10.PRT");
  EXPECT_EQ(Shown(first, {"dialog:", "list:", "viewer:", "message:", "assembled:", "removed:", "nothing", "component"}),
            (std::vector<std::string>{
                "dialog: QEVLibs-BOLTS",
                bolt,
                "list: model * BOLT_M10.PRT | 六角头螺栓 M10 GB/T 5782",
                "list: model   BOLT_M12.PRT | 六角头螺栓 M12 GB/T 5782",
                "list: model   STUD_M8.PRT | 双头螺柱 M8",
                "list: size * BOLT_M10X30",
                "list: size   BOLT_M10X40",
                "list: size   BOLT_M10X50",
                bolt,  // the model row clicked again: the lists stay as they were
                "list: size   BOLT_M10X30",
                "list: size * BOLT_M10X40",
                "list: size   BOLT_M10X50",
                // the constraint dialog accepted, as the host answers unless told
                "assembled: 40 bolt_m10.prt BOLT_M10X40 - in top.asm",
                "component 1 base_plate.prt - -",
                "component 40 bolt_m10.prt BOLT_M10X40 -",
            }));
  // Handles and pointers by name: a second run journals the same text.
  std::vector<std::string> second = Sample("insert_bolt.scn");
  EXPECT_EQ(first, second);
  auto journal = std::find(first.begin(), first.end(), "journal:");
  ASSERT_NE(journal, first.end());
  EXPECT_GT(first.end() - journal, 50);
  for (auto it = journal; it != first.end(); ++it) EXPECT_EQ(it->find("0x"), std::string::npos) << *it;
  // The assembly top.asm was loaded second (after the plate it holds), the
  // bolt's instance fifth.
  EXPECT_EQ(CountMatching(std::vector<std::string>(journal, first.end()),
                          "ProAsmcompAssemble_v(7, model#2, model#5, ptr#*, ptr#*)"),
            1u);
}

// A double click on a size row selects it and inserts in one step: the
// lists show the new selection before the host's note on the component.
TEST(Output, ADoubleClickShowsTheSelectionItInserts) {
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly ljyjgj\npick ljyjgj ls\ndblclick size BOLT_M10X50\n"
      "pick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> shown = Shown(run.out, {"list: size", "assembled:"});
  ASSERT_GE(shown.size(), 4u) << ::testing::PrintToString(shown);
  EXPECT_EQ(
      std::vector<std::string>(shown.end() - 4, shown.end()),
      (std::vector<std::string>{"list: size   BOLT_M10X30", "list: size   BOLT_M10X40", "list: size * BOLT_M10X50",
                                "assembled: 40 bolt_m10.prt BOLT_M10X50 - in top.asm"}));
}

TEST(Output, TheHostSaysWhyAComponentWentOrNoneCame) {
  EXPECT_EQ(Shown(Sample("abort_constraints.scn"), {"assembled:", "removed:", "component"}),
            (std::vector<std::string>{"assembled: 40 nut_m10.prt NUT_M10_THIN - in top.asm",
                                      "removed: constraint definition aborted (40 nut_m10.prt NUT_M10_THIN -)",
                                      "component 1 base_plate.prt - -"}));
  ScenarioRun run = RunScenario(
      "open base_plate.prt\npick assembly ljyjgj\npick ljyjgj ls\ninsert\npick ljyjgj OK\n"
      "open top.asm\npick assembly ljyjgj\npick ljyjgj lm\nconstraint error\ninsert\npick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(
      Shown(run.out, {"dialog:", "assembled:", "removed:", "nothing"}),
      (std::vector<std::string>{"dialog: QEVLibs-BOLTS", "nothing assembled: the current model is a part",
                                "dialog: QEVLibs-NUTS", "assembled: 40 nut_m10.prt NUT_M10_STD - in top.asm",
                                "removed: constraint definition failed (status -2) (40 nut_m10.prt NUT_M10_STD -)"}));
}

TEST(Output, MessagesShowWhereTheyHappen) {
  // A model whose file is missing: its message comes while its dialog is
  // open, before the next dialog opens.
  ScenarioRun run = RunScenario(
      "open top.asm\npick assembly ljyjgj\npick ljyjgj ld\nmodel SCREW_M5.PRT\ncancel\npick ljyjgj lm\ncancel\n"
      "pick ljyjgj OK\n");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> shown = Shown(run.out, {"dialog:", "message:", "list: model"});
  ASSERT_EQ(shown.size(), 8u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0], "dialog: QEVLibs-SCREWS");
  EXPECT_EQ(shown[3].rfind("message: ", 0), 0u) << shown[3];
  EXPECT_EQ(shown[4].rfind("list: model   SCREW_M6.PRT | ", 0), 0u) << shown[4];
  EXPECT_EQ(shown[5].rfind("list: model * SCREW_M5.PRT | ", 0), 0u) << shown[5];
  EXPECT_EQ(shown[6], "dialog: QEVLibs-NUTS");
}

// The module widens the list file's code-page-936 name by the session's
// narrow encoding: only a "Legacy" session in Chinese (language key 10)
// loads the model with the Chinese name.
TEST(Output, AChineseModelNameLoadsInALegacyChineseSession) {
  std::vector<std::string> shown = {"assembled:", "nothing", "message:", "component"};
  EXPECT_EQ(Shown(Sample("chinese_name.scn", {"--legacy", "--language", "10"}), shown),
            (std::vector<std::string>{"assembled: 40 垫圈_16.prt - - in top.asm", "component 1 base_plate.prt - -",
                                      "component 40 垫圈_16.prt - -"}));
  std::vector<std::string> unicode = Shown(Sample("chinese_name.scn"), shown);
  ASSERT_EQ(unicode.size(), 3u);
  EXPECT_EQ(unicode[0].rfind("message: ", 0), 0u);
  EXPECT_EQ(unicode[1], "nothing assembled: the module asked the host for no component");
}

TEST(Output, WhatCannotBeUsedIsRefusedWithAMessage) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string blank_v = dir.path() + "/v.scn", blank_f = dir.path() + "/f.scn", file = dir.path() + "/file";
  std::ofstream(blank_v) << "\v\n";
  std::ofstream(blank_f) << "\f\n \t\v\f\r\n";
  std::ofstream(file) << "x\n";
  ASSERT_EQ(mkdir((dir.path() + "/text").c_str(), 0755), 0);
  const std::string samples = SamplesDir();
  // The sample run's options come first unless a row runs alone; a later
  // option takes the place of an earlier one.
  const std::vector<std::string> kSampleRun = {"--library", samples,      "--text-root",
                                               samples,     "--scenario", samples + "/scenarios/insert_bolt.scn"};
  const std::string usage = "usage: zozhost --module PATH --text-root DIR [--library DIR] [--scenario FILE]";
  // What is wrong with the command line, then the usage.
  const auto misuse = [&](const std::string& what) { return what + "\n" + usage; };
  // Up from the library to the root, where ".." stays.
  std::string climb, climb_windows;
  for (size_t depth = std::count(samples.begin(), samples.end(), '/'); depth > 0; --depth) {
    climb += "../";
    climb_windows += "\\..";
  }
  climb_windows += "\\";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string error;      // the end of a line of standard error, or "" for none
    bool alone = false;     // args without the sample run's options
    std::string scenario;   // when set, the scenario file's text (--scenario follows args)
    std::string out = "";   // the start of the first line of standard output, when set
    bool unloaded = false;  // refused before the module loads: nothing on standard output
  } kCases[] = {
      // lines of white space only: an empty scenario, run cleanly
      {{"--scenario", blank_v}, 0, ""},
      {{"--scenario", blank_f}, 0, ""},
      {{"--scenario", dir.path()}, 2, "zozhost: cannot read " + dir.path() + ": a folder, not a scenario file"},
      {{"--scenario", dir.path() + "/none"},
       2,
       "zozhost: cannot read " + dir.path() + "/none: No such file or directory"},
      {{"--library", dir.path() + "/none"}, 2, "zozhost: --library " + dir.path() + "/none: no such folder"},
      {{"--library", file}, 2, "zozhost: --library " + file + ": not a folder"},
      {{"--text-root", file}, 2, "zozhost: --text-root " + file + ": not a folder"},
      {{"--text-root", dir.path()},
       2,
       "zozhost: menu file " + WindowsName(dir.path()) + "\\text\\menus\\assembly.mnu is missing (text root " +
           WindowsName(dir.path()) + ")"},
      {{"--language", "ten"}, 2, misuse("zozhost: --language ten: not a whole number")},
      // what is wrong with the command line is named, then the usage follows
      {{"--language", "99999999999"},
       2,
       misuse("zozhost: --language 99999999999: out of range (-2147483648 to 2147483647)")},
      {{"--language", "-2147483649"},
       2,
       misuse("zozhost: --language -2147483649: out of range (-2147483648 to 2147483647)")},
      {{"--language", "-2147483648", "--scenario", blank_v}, 0, ""},
      {{"--scenaro", "x.scn"}, 2, misuse("zozhost: --scenaro: unknown option")},
      {{"--legacy=1"}, 2, misuse("zozhost: --legacy=1: --legacy takes no value")},
      // a value follows its option after a blank or '='
      {{"--library=" + samples, "--scenario=" + blank_v, "--language=10"}, 0, ""},
      {{"--module="}, 2, misuse("zozhost: --module: the value PATH is empty"), false, "", "", true},
      {{"--scenario", ""}, 2, misuse("zozhost: --scenario: the value FILE is empty"), false, "", "", true},
      // the module is named once, with what is wrong with it, before it loads
      {{"--module", dir.path() + "/none.so"},
       2,
       "zozhost: --module " + dir.path() + "/none.so: no such file",
       false,
       "",
       "",
       true},
      {{"--module", dir.path()},
       2,
       "zozhost: --module " + dir.path() + ": a folder, not a module",
       false,
       "",
       "",
       true},
      {{"--module", file}, 2, "zozhost: cannot load " + file + ": file too short", false, "", "", true},
      {{"stray"}, 2, misuse("zozhost: \"stray\": unexpected argument (every value follows its option)")},
      {{"--module"}, 2, misuse("zozhost: --module: the value PATH is missing")},
      {{"--help"}, 0, "", false, "", usage},
      // a missing option is named, and so is a folder without what the module needs
      {{"--text-root", samples, "--scenario", samples + "/scenarios/insert_bolt.scn"},
       2,
       misuse("zozhost: --library DIR is missing: the scenario's steps open files in the parts library"),
       true},
      {{"--library", samples, "--scenario", samples + "/scenarios/insert_bolt.scn"},
       2,
       misuse("zozhost: --text-root DIR is missing: the module reads its menu files below it"),
       true,
       "",
       "",
       true},
      {{"--text-root", dir.path()},
       2,
       "zozhost: menu file " + WindowsName(dir.path()) + "\\text\\menus\\assembly.mnu is missing (text root " +
           WindowsName(dir.path()) + ")",
       true},
      {{"--text-root", samples}, 0, "", true},
      // a line with a NUL byte (a file in UTF-16) is refused before the module loads
      {{}, 2, "run.scn: line 1: NUL byte", false, std::string("\xff\xfe\0o\0p\0e\0n\0\n", 12), "", true},
      // a file the host can read but not take as a model is refused for what it is
      {{},
       2,
       "run.scn: line 1: cannot open " + WindowsName(samples) + climb_windows +
           "etc\\passwd: not a model file name (*.prt or *.asm) (status -2)",
       false,
       "open " + climb + "etc/passwd\n"},
      // the bytes of a scenario line are shown escaped, the quotes kept
      {{},
       2,
       "run.scn: line 2: unknown step \"\\x01\\\"\\\\\xe4\xb8\xad\\xe4\\xb8\"",
       false,
       "open top.asm\n\x01\"\\\xe4\xb8\xad\xe4\xb8\n"},
      {{},
       2,
       "run.scn: line 3: menu \"assembly\" has no button \"\\x7f\\x80\"",
       false,
       "open top.asm\n\npick assembly \x7f\x80\n"},
  };
  const std::string run_scn = dir.path() + "/run.scn";
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.alone ? c.args : kSampleRun;
    if (!c.alone) args.insert(args.end(), c.args.begin(), c.args.end());
    if (!c.scenario.empty()) {
      std::ofstream(run_scn, std::ios::binary | std::ios::trunc) << c.scenario;
      args.insert(args.end(), {"--scenario", run_scn});
    }
    ScenarioRun run = RunZozhost(args);
    std::string where = ::testing::PrintToString(args);
    EXPECT_EQ(run.exit_status, c.status) << where << run.err;
    if (c.error.empty() && c.status == 0) {
      EXPECT_EQ(run.err, "") << where;
    } else if (!c.error.empty()) {
      EXPECT_NE(run.err.find(c.error + "\n"), std::string::npos) << where << run.err;
    }
    if (c.unloaded) {
      EXPECT_TRUE(run.out.empty()) << where << ::testing::PrintToString(run.out);
    }
    if (!c.out.empty()) {
      ASSERT_FALSE(run.out.empty()) << where;
      EXPECT_EQ(run.out[0].rfind(c.out, 0), 0u) << where << run.out[0];
    }
    if (c.status == 0 && c.out.empty() && !c.alone) {
      EXPECT_TRUE(run.components.empty() && run.journal.size() > 10) << where;
    }
  }
}

// Output that cannot be written is no clean run: said as cat says it,
// exit status 1, for the help as for a scenario's run.
TEST(Output, OutputLostToAFullDiskFailsTheRun) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to write to";
  const std::string samples = SamplesDir();
  const std::vector<std::vector<std::string>> kRuns = {
      {"--help"},
      {"--library", samples, "--text-root", samples, "--scenario", samples + "/scenarios/insert_bolt.scn"},
  };
  for (const auto& options : kRuns) {
    std::vector<std::string> args = {"/bin/sh",    "-c",       "exec \"$0\" \"$@\" >/dev/full",
                                     ZOZHOST_PATH, "--module", QEV_MODULE_PATH};
    args.insert(args.end(), options.begin(), options.end());
    ChildOptions apart;
    apart.stderr_to = ChildStderr::kApart;
    const ChildResult run = RunProgram(args, apart);
    EXPECT_EQ(run.status, 1) << options[0] << run.err;
    EXPECT_EQ(run.err, "zozhost: write error: No space left on device\n") << options[0];
  }
}

}  // namespace
}  // namespace scenariotest
