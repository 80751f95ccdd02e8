// Runs this test program again as a child process for one hidden test
// (a DISABLED_ case), for the tests that need a second process of the
// emulation. The child gets this process's environment, the variables
// given ("NAME=value", replacing those of the same name) and
// EMU_REG_TEST_CHILD=1, so that it keeps the temporary folders of its
// parent instead of making its own.
#ifndef EMU_WIN32_TESTS_SELF_CHILD_H
#define EMU_WIN32_TESTS_SELF_CHILD_H

#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// The pid of the child running test (its full name, "Suite.DISABLED_Case"),
// or -1.
inline pid_t StartSelfChild(const std::string& test, const std::vector<std::string>& variables = {}) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const std::string& v : variables) replaced = replaced || strncmp(*e, v.c_str(), v.find('=') + 1) == 0;
    if (!replaced) env_text.push_back(*e);
  }
  env_text.push_back("EMU_REG_TEST_CHILD=1");
  env_text.insert(env_text.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::string filter = "--gtest_filter=" + test;
  char disabled[] = "--gtest_also_run_disabled_tests";
  char brief[] = "--gtest_brief=1";
  char* argv[] = {self, filter.data(), disabled, brief, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child's exit status, -1 when it did not exit normally.
inline int ChildStatus(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int RunSelfChild(const std::string& test, const std::vector<std::string>& variables = {}) {
  return ChildStatus(StartSelfChild(test, variables));
}

#endif
