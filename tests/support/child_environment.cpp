// What a test program hands down to the programs it starts: the variables
// that shape a GoogleTest run (how often, in which order, which cases and
// shards, where the results go) and the premature-exit marker belong to
// this program's own run. A listener takes them out of the environment as
// the run starts, once GoogleTest has read them, so that every child (a
// probe, this program again for one case, a death test, a program the
// toolkit starts) runs once and in full, whatever the caller's environment,
// however it is started.
//
// Linked into every test program as an object of its own, so that its
// static initializer runs although nothing calls into it.
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// GoogleTest reads its flags from these at load, and the sharding ones
// before the first listener hears of the run.
constexpr const char* kRunOnly[] = {
    "GTEST_REPEAT",
    "GTEST_SHUFFLE",
    "GTEST_RANDOM_SEED",
    "GTEST_FILTER",
    "GTEST_FAIL_FAST",
    "GTEST_ALSO_RUN_DISABLED_TESTS",
    "GTEST_TOTAL_SHARDS",
    "GTEST_SHARD_INDEX",
    "GTEST_SHARD_STATUS_FILE",
    "GTEST_OUTPUT",
    "GTEST_RECREATE_ENVIRONMENTS_WHEN_REPEATING",
    // The marker run_test_program.sh watches: a child that runs this
    // program again would otherwise make and remove the same file.
    "TEST_PREMATURE_EXIT_FILE",
};

class ChildEnvironment : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    for (const char* name : kRunOnly) unsetenv(name);
  }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ChildEnvironment);
  return true;
}();

}  // namespace
