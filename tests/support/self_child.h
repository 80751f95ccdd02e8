// Runs this test program again as a child process for one hidden test
// (a DISABLED_ case), for the tests that need a second process of the
// emulation. The child gets this process's environment, the variables
// given ("NAME=value", replacing those of the same name) and
// EMU_REG_TEST_CHILD=1, so that it keeps the temporary folders of its
// parent instead of making its own.
#ifndef EMU_WIN32_TESTS_SELF_CHILD_H
#define EMU_WIN32_TESTS_SELF_CHILD_H

#include <string>
#include <vector>

#include "tests/support/child_run.h"

// The pid of the child running test (its full name, "Suite.DISABLED_Case"),
// or -1.
inline pid_t StartSelfChild(const std::string& test, const std::vector<std::string>& variables = {}) {
  std::vector<std::string> marked = {"EMU_REG_TEST_CHILD=1"};
  marked.insert(marked.end(), variables.begin(), variables.end());
  return StartProgram(
      {SelfPath(), "--gtest_filter=" + test, "--gtest_also_run_disabled_tests", "--gtest_brief=1", "--gtest_repeat=1"},
      EnvironmentWith(marked));
}

// The child's exit status, -1 when it did not exit normally.
inline int ChildStatus(pid_t pid) { return WaitChild(pid); }

inline int RunSelfChild(const std::string& test, const std::vector<std::string>& variables = {}) {
  return ChildStatus(StartSelfChild(test, variables));
}

#endif
