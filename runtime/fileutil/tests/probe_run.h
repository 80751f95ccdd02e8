// Runs the file utilities' probe program (a fresh process) with the
// registry store's variables and gives its standard output.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs the probe with the store's variables (and extra ones) and gives
// its standard output.
inline std::string probe(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
  for (const char* passed : {"EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = getenv(passed);
    if (value != nullptr) env.push_back(std::string(passed) + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = FILEUTIL_PROBE;
  std::vector<std::string> owned = args;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "(no pipe)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return "(not started)";
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}
