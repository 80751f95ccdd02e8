// What the host cannot read is named as such: a library folder, a model
// file an open step names, and a list file the module cannot open. The
// tests run as root, who reads anything, so zozhost runs as "nobody" here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "emu/host/scenario_tests/scenario_run.h"
#include "tests/support/as_nobody.h"

namespace scenariotest {
namespace {

TEST(Unreadable, WhatCannotBeReadIsNamedWithPermissionDenied) {
  TempDir dir("unreadable.");
  ASSERT_FALSE(dir.path().empty());
  const std::string library = dir.path() + "/lib";
  std::filesystem::copy(SamplesDir(), library, std::filesystem::copy_options::recursive);
  const std::string bolts = library + "/GBLib/joint_fasten/Bolts/bolts.mnu", top = library + "/top.asm";
  const std::string scenario = SamplesDir() + "/scenarios/insert_bolt.scn";
  const struct {
    const char* what;
    std::string unreadable;  // given mode 000
    std::string error;       // a line of standard error
  } kCases[] = {
      {"the library folder", library, "zozhost: --library " + library + ": permission denied"},
      {"the model of an open step", top,
       "zozhost: " + scenario + ": line 2: cannot open " + WindowsName(top) + ": permission denied (status -1)"},
      {"a list file the module opens", bolts, "zozhost: " + WindowsName(bolts) + ": permission denied"},
  };
  for (const auto& c : kCases) {
    std::string seen;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(c.unreadable.c_str(), 0), 0) << c.what;
    ASSERT_TRUE(run_as_nobody(
        [&] {
          ScenarioRun run = RunZozhost({"--library", library, "--text-root", SamplesDir(), "--scenario", scenario});
          return std::to_string(run.exit_status) + "\n" + run.err;
        },
        &seen))
        << c.what;
    ASSERT_EQ(chmod(c.unreadable.c_str(), 0755), 0) << c.what;
    EXPECT_EQ(seen.rfind("2\n", 0), 0u) << c.what << seen;
    EXPECT_NE(seen.find(c.error + "\n"), std::string::npos) << c.what << seen;
  }
}

}  // namespace
}  // namespace scenariotest
