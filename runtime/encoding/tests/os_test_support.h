// Helpers of the tests of the operating-system wrappers: a temporary
// registry store and runtime folder, and "Legacy" mode
// runs, which are this program run again for one hidden case (the running
// mode is chosen at start-up), under the emulated ANSI code page 1252.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace os_test {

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
  ChildOptions options = ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"},
                                          {"PATH", "EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR"});
  options.env.insert(options.env.end(), variables.begin(), variables.end());
  const ChildResult run = RunSelf(test, options);
  *output = run.out;
  if (!run.started || run.status < 0) return -1;
  // A filter that matches nothing passes too: the case must have run.
  if (run.status == 0 && !RanOneAndPassed(run)) return -2;
  return run.status;
}

}  // namespace os_test
