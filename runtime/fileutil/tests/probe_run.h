// Runs the file utilities' probe program (a fresh process) with the
// registry store's variables and gives its standard output.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_run.h"

// Runs the probe with the store's variables (and extra ones) and gives
// its standard output.
inline std::string probe(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
  ChildOptions options = ExactEnvironment(std::move(env), {"EMU_REGISTRY_DIR", "XDG_RUNTIME_DIR"});
  options.stderr_to = ChildStderr::kInherited;
  std::vector<std::string> argv = {FILEUTIL_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  const ChildResult run = RunProgram(argv, options);
  return run.started ? run.out : "(not started)";
}
