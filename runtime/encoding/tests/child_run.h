// Running another program, or this test program again under another
// environment, and collecting what it prints: for the choices the toolkit
// makes once at load (running mode, language) and for peers such as Python.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace child_run {

struct Result {
  int status = -1;  // the exit status, -1 when it did not run or end well
  std::string out;  // standard output and standard error together
};

// Runs argv (searched on PATH) with exactly these variables, plus PATH and
// the sanitizers' options when they are set here.
inline Result run(std::vector<std::string> argv, std::vector<std::string> env) {
  for (const char* passed : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = getenv(passed);
    if (value != nullptr) env.push_back(std::string(passed) + "=" + value);
  }
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Result r;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) r.out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return r;
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return r;
}

// This test program again, running only the (disabled) test `name`.
inline Result run_self(const std::string& name, std::vector<std::string> env) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  return run({self, "--gtest_filter=" + name, "--gtest_also_run_disabled_tests"}, std::move(env));
}

// True when the child's single test passed.
inline bool passed(const Result& r) { return r.status == 0 && r.out.find("[  PASSED  ] 1 test") != std::string::npos; }

}  // namespace child_run
