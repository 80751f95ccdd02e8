// The user's settings store under zozhost: a damaged one keeps no setting,
// and the run says so on its standard error, once, while the scenario
// itself goes on to its end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "emu/host/scenario_tests/scenario_run.h"
#include "tests/support/scoped_env.h"

namespace scenariotest {
namespace {

TEST(SettingsStore, ADamagedStoreIsNamedOnceAndTheRunGoesOn) {
  TempDir store("store.");
  const std::string damaged = "not a hive file";
  ASSERT_TRUE(store.write("HKCU.hive", damaged));
  ScopedEnv where("EMU_REGISTRY_DIR", store.path().c_str());
  std::ifstream in(SamplesDir() + "/scenarios/insert_bolt.scn", std::ios::binary);
  std::ostringstream scenario;
  scenario << in.rdbuf();

  ScenarioRun run = RunScenario(scenario.str());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.components.size(), 2u) << "the bolt is inserted all the same";
  const std::string line = "registry: cannot use " + (store / "HKCU.hive") +
                           ": damaged (its form or checksum does not add up); settings are not kept\n";
  EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(line), run.err.rfind(line)) << run.err;
  EXPECT_EQ(store.read("HKCU.hive"), damaged);
}

}  // namespace
}  // namespace scenariotest
