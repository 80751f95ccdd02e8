// The module's load-time set-up and unload-time tear-down: the order of
// their steps as the module logs them, the exported data they fill, and the
// state flags read from the environment (one child process per scenario).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "binding/tests/module_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/static_setup_log.h"

namespace {

// The tear-down, then the exit routines of the four start-ups in reverse
// order of their registration: they run after the statics are gone.
std::vector<std::string> unload_steps(const btk_static_steps& table) {
  std::vector<std::string> steps = btk_static_teardown_log(table);
  for (const char* exit : {"port table exit", "conversion table exit", "unicode layer exit", "base library exit"})
    steps.push_back(exit);
  return steps;
}

using LogCountFn = int32_t (*)();
using LogEntryFn = const char* (*)(int32_t);
using ObserverFn = void (*)(void*, const char*);
using ObserveFn = ObserverFn (*)(ObserverFn, void*);

void collect(void* context, const char* step) { static_cast<std::vector<std::string>*>(context)->push_back(step); }

using StaticSetupProbeTest = ProbeTest;

TEST_F(StaticSetupProbeTest, LoadRunsTheSetUpAndUnloadItsReverse) {
  // The module's own table, read before the unload takes its names away.
  const btk_static_steps& table = *sym<const btk_static_steps*>("btk_toolkit_statics");
  const std::vector<std::string> kSetUpSteps = btk_static_setup_log(table);
  const std::vector<std::string> kUnloadSteps = unload_steps(table);
  auto count = sym<LogCountFn>("btk_static_log_count");
  auto entry = sym<LogEntryFn>("btk_static_log_entry");
  std::vector<std::string> loaded;
  for (int32_t i = 0; i < count(); ++i) loaded.push_back(entry(i));
  EXPECT_EQ(loaded, kSetUpSteps);
  EXPECT_EQ(*sym<uint8_t*>("btk_socket_started"), 1);

  std::vector<std::string> unloaded;
  sym<ObserveFn>("btk_static_log_observe")(collect, &unloaded);
  ASSERT_TRUE(module.unload());
  EXPECT_EQ(unloaded, kUnloadSteps);
}

TEST_F(StaticSetupProbeTest, EveryLoadStartsAfresh) {
  const std::vector<std::string> kSetUpSteps =
      btk_static_setup_log(*sym<const btk_static_steps*>("btk_toolkit_statics"));
  auto kind = sym<int32_t*>("_ZN8btkEvent11CurrentKindE");
  EXPECT_EQ(*kind, 2);
  EXPECT_EQ(sym<int32_t (*)()>("btk_event_new_kind")(), 3);
  ASSERT_TRUE(module.unload());
  ASSERT_TRUE(module.load(path_));
  EXPECT_EQ(*sym<int32_t*>("_ZN8btkEvent11CurrentKindE"), 2);
  EXPECT_EQ(sym<LogCountFn>("btk_static_log_count")(), static_cast<int32_t>(kSetUpSteps.size()));
}

using ExportedDataTest = ModuleTest;

TEST_F(ExportedDataTest, TheModuleExportsItsStateAndNames) {
  EXPECT_STREQ(*sym<const char* const*>("PRO_MACHINE_TYPE"), "x86e_win64");
  EXPECT_STREQ(*sym<const char* const*>("PRO_OS_TYPE"), "WIN32");
  EXPECT_EQ(*sym<int32_t*>("_ZN8btkEvent11CurrentKindE"), 2) << "two event kinds are taken at load";
  EXPECT_NE(sym<void*>("_ZN10btkProcess9StdStreamE"), nullptr);
  EXPECT_NE(sym<void*>("theCTState"), nullptr);
}

// ------------------------------------------------ one process per scenario

// In a child started by RunScenario: loads the module named by the
// scenario and prints what its load made of the environment.
TEST(StaticSetupScenario, Child) {
  const char* which = getenv("QEV_SETUP_SCENARIO");
  if (which == nullptr) GTEST_SKIP() << "runs only as a scenario's child process";
  zozhost::Module module;
  std::string error;
  ASSERT_TRUE(module.load(strcmp(which, "probe") == 0 ? QEV_PROBE_PATH : QEV_MODULE_PATH, &error)) << error;
  const uint8_t* state = static_cast<const uint8_t*>(module.symbol("theCTState"));
  ASSERT_NE(state, nullptr);
  printf("flags=%d,%d,%d", state[0], state[1], state[2]);
  if (auto unicode = reinterpret_cast<int32_t (*)()>(module.symbol("btk_is_unicode_mode")))
    printf(" unicode=%d", unicode());
  printf("\n");
  EXPECT_TRUE(module.unload());
}

// Runs the Child test in a new process with the given variables on top of
// this environment (without the variables the scenarios are about); its
// output, or "failed" when the child did not end well.
std::string RunScenario(const char* module, const std::vector<std::string>& variables) {
  ChildOptions options;
  options.inherit = false;
  options.stderr_to = ChildStderr::kInherited;
  options.env = EnvironmentWithout({"NOINTERACT=", "NOEXIT=", "HARDMEMDEBUG=", "BTK_UNICODE_DISABLED="});
  options.env.push_back(std::string("QEV_SETUP_SCENARIO=") + module);
  options.env.insert(options.env.end(), variables.begin(), variables.end());
  const ChildResult run =
      RunProgram({SelfPath(), "--gtest_filter=StaticSetupScenario.Child", "--gtest_brief=1"}, options);
  const std::string& text = run.out;
  if (run.status != 0) return "failed: " + text;
  size_t at = text.find("flags=");
  return at == std::string::npos ? "no output: " + text : text.substr(at, text.find('\n', at) - at);
}

struct Scenario {
  const char* name;
  const char* module;
  std::vector<std::string> variables;
  const char* expected;
};

// What the test runner shows of a scenario: the module, the variables set
// and the flags expected.
void PrintTo(const Scenario& s, std::ostream* os) {
  *os << s.module;
  for (const std::string& v : s.variables) *os << " " << v;
  *os << " gives " << s.expected;
}

class StaticSetupScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(StaticSetupScenarioTest, LoadReadsTheEnvironment) {
  const Scenario& s = GetParam();
  EXPECT_EQ(RunScenario(s.module, s.variables), s.expected);
}

// Byte 0 non-interactive, byte 1 no-exit, byte 2 hard memory debug; any
// value of a variable, "0" included, counts as set.
INSTANTIATE_TEST_SUITE_P(
    Environment, StaticSetupScenarioTest,
    ::testing::Values(Scenario{"unset", "module", {}, "flags=0,0,0"},
                      Scenario{"nointeract", "module", {"NOINTERACT=0"}, "flags=1,0,0"},
                      Scenario{"noexit", "module", {"NOEXIT=yes"}, "flags=0,1,0"},
                      Scenario{"hardmemdebug", "module", {"HARDMEMDEBUG=0"}, "flags=0,0,1"},
                      Scenario{"all", "module", {"NOINTERACT=1", "NOEXIT=1", "HARDMEMDEBUG=1"}, "flags=1,1,1"},
                      Scenario{"unicode", "probe", {}, "flags=0,0,0 unicode=1"},
                      Scenario{"legacy", "probe", {"BTK_UNICODE_DISABLED=0"}, "flags=0,0,0 unicode=0"}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
