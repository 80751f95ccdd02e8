// Running another program, this test program again, or a function in a
// forked child, and collecting its exit status and what it printed.
#pragma once
#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct ChildResult {
  bool started = false;
  int status = -1;  // the exit status; -1 when it did not start or was killed
  std::string out;  // its standard output, with its standard error by default
  std::string err;  // its standard error when kept apart
};

// Where a child's standard error goes: into `out`, to this process's
// standard error, or into `err`.
enum class ChildStderr { kWithOutput, kInherited, kApart };

struct ChildOptions {
  // The child's whole environment; this process's when `inherit` is set.
  std::vector<std::string> env;
  bool inherit = true;
  ChildStderr stderr_to = ChildStderr::kWithOutput;
};

// The sanitizers' options: a child built with them behaves as this process.
extern const std::initializer_list<const char*> kSanitizerVariables;

// `env` with NAME=value added for each of `names` that is set here.
std::vector<std::string> PassVariables(std::vector<std::string> env, std::initializer_list<const char*> names);

// A child environment of exactly `env`, then each of `passed` and the
// sanitizers' options that are set here.
ChildOptions ExactEnvironment(std::vector<std::string> env, std::initializer_list<const char*> passed = {"PATH"});

// Runs argv; a first word without '/' is searched on PATH.
ChildResult RunProgram(const std::vector<std::string>& argv, const ChildOptions& options = {});
// Runs `command` with /bin/sh -c; as with popen, its standard error is
// this process's unless asked otherwise.
ChildResult RunShell(const std::string& command, ChildStderr stderr_to = ChildStderr::kInherited);
// The lines of a child's output, without their line ends.
std::vector<std::string> OutputLines(const std::string& out);
// This test program again, running only the (disabled) test `name`.
ChildResult RunSelf(const std::string& name, const ChildOptions& options = {});
// True when such a run's single test ran and passed: a filter that matches
// nothing passes too.
bool RanOneAndPassed(const ChildResult& result);
// Runs fn in a forked child whose exit status is fn's result.
ChildResult RunForked(const std::function<int()>& fn, ChildStderr stderr_to = ChildStderr::kWithOutput);

// This process's environment with `variables` ("NAME=value") added, each
// replacing a variable of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables);
// This process's environment without the entries that start with one of
// `prefixes` ("NAME=" for one variable, "BTK_" for a family).
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes);
// Starts argv with this environment and does not wait: its standard
// output goes to /dev/null, its standard error is this process's. The
// child's pid, or -1.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env);
// The exit status of a started child; -1 when it did not start or was killed.
int WaitChild(pid_t pid);

// The path of this program.
std::string SelfPath();
