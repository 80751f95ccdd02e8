// Helpers of the tests of the operating-system wrappers: a temporary
// folder, a temporary registry store and runtime folder, and "Legacy" mode
// runs, which are this program run again for one hidden case (the running
// mode is chosen at start-up), under the emulated ANSI code page 1252.
#pragma once
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace os_test {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/os_wrappers_XXXXXX";
    path_ = mkdtemp(tmpl) != nullptr ? tmpl : "";
    if (!path_.empty()) chmod(path_.c_str(), 0700);
  }
  ~TempDir() {
    if (!path_.empty())
      nftw(
          path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
          FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

// The registry store and the runtime folder (volatile keys, named
// mutexes) of one test: a temporary folder, named by the variables while
// the object lives, so that child processes use them too.
class TempStore {
 public:
  TempStore() {
    mkdir((dir_ / "run").c_str(), 0700);
    setenv("EMU_REGISTRY_DIR", (dir_ / "store").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
  }
  ~TempStore() {
    unsetenv("EMU_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// Runs this program for the hidden case test ("Suite.DISABLED_Case") in
// "Legacy" mode with code page 1252, with the variables given added; its
// exit status (0: the case ran and passed) and its output.
inline int RunLegacyChild(const std::string& test, std::string* output,
                          const std::vector<std::string>& variables = {}) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::vector<std::string> env = {"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"};
  for (const char* passed :
       {"PATH", "EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = getenv(passed);
    if (value != nullptr) env.push_back(std::string(passed) + "=" + value);
  }
  env.insert(env.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=" + test;
  char disabled[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter.data(), disabled, nullptr};
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[4096];
  ssize_t got;
  output->clear();
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int status = -1;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  // A filter that matches nothing passes too: the case must have run.
  if (WEXITSTATUS(status) == 0 && output->find("[  PASSED  ] 1 test.") == std::string::npos) return -2;
  return WEXITSTATUS(status);
}

}  // namespace os_test
