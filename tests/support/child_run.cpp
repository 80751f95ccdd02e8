// Child runs: posix_spawn or fork with the output on a pipe that the parent
// drains to the end before it waits, so a child that prints a lot never
// blocks on a full pipe.
#include "tests/support/child_run.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

const std::initializer_list<const char*> kSanitizerVariables = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

namespace {

// End of file on a pipe comes only when every copy of its write end is closed, so a caller closes
// its own copy first, and a grandchild that keeps the pipe open holds this loop up. An interrupted
// read is tried again; another error ends the loop with what was read so far. The descriptor is
// closed here, not by the caller.
std::string Drain(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fd);
  return out;
}

// An unlinked temporary file for a child's standard error kept apart: a
// file, unlike a second pipe, needs no reader while the child runs.
int ApartFile() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/qev_child_err_XXXXXX";
  // Close-on-exec keeps this descriptor out of a spawned program; the copy that dup2 puts on 2
  // does not carry the flag. When no file can be made the callers get -1, and the child's standard
  // error stays this process's.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

std::string ReadApart(int fd) {
  if (fd < 0) return "";
  // The child wrote through a copy of this descriptor, which shares its file offset, so reading
  // would otherwise begin where the child stopped.
  lseek(fd, 0, SEEK_SET);
  return Drain(fd);
}

// The pointers lead into the strings of `words`, which must outlive them and stay unchanged. The
// null at the end is what ends an argv or environment array.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int WaitChild(pid_t pid) {
  // waitpid takes 0 and -1 as "any child" of a group or of the process, so a failed start must not
  // reach it: it would reap some other child.
  if (pid <= 0) return -1;
  int wait_status = 0;
  pid_t done;
  do done = waitpid(pid, &wait_status, 0);
  while (done < 0 && errno == EINTR);
  return done == pid && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool dropped = false;
    for (const std::string& p : prefixes) dropped = dropped || strncmp(*e, p.c_str(), p.size()) == 0;
    if (!dropped) env.push_back(*e);
  }
  return env;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
  std::vector<std::string> names;
  // The '=' stays in the name: "PATH=/bin" gives "PATH=", which drops the old PATH but leaves an
  // entry such as "PATH_X=1" alone.
  for (const std::string& v : variables) names.push_back(v.substr(0, v.find('=') + 1));
  std::vector<std::string> env = EnvironmentWithout(names);
  env.insert(env.end(), variables.begin(), variables.end());
  return env;
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return -1;
  std::vector<std::string> words = argv, variables = env;
  std::vector<char*> args = Pointers(words), envp = Pointers(variables);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::vector<std::string> PassVariables(std::vector<std::string> env, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = getenv(name);
    if (value != nullptr) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

ChildOptions ExactEnvironment(std::vector<std::string> env, std::initializer_list<const char*> passed) {
  ChildOptions options;
  options.inherit = false;
  // Nothing here removes duplicates: a name in both `env` and `passed` appears twice, with the
  // entry from `env` first.
  options.env = PassVariables(PassVariables(std::move(env), passed), kSanitizerVariables);
  return options;
}

ChildResult RunProgram(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildResult result;
  if (argv.empty()) return result;
  std::vector<std::string> words = argv, env = options.env;
  std::vector<char*> args = Pointers(words), envp = Pointers(env);
  int fds[2];
  // Close-on-exec leaves the child only its copies on 1 and 2. An inherited write end in another
  // spawned program would keep the drain below from reaching its end.
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const int apart = options.stderr_to == ChildStderr::kApart ? ApartFile() : -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (options.stderr_to == ChildStderr::kWithOutput) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (apart >= 0) posix_spawn_file_actions_adddup2(&actions, apart, 2);
  pid_t pid = -1;
  char** child_env = options.inherit ? environ : envp.data();
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), child_env);
  posix_spawn_file_actions_destroy(&actions);
  // Closed before draining, or the read would wait for ever on this process's own write end. After
  // a failed spawn no writer is left, so the drain ends at once with empty output.
  close(fds[1]);
  result.out = Drain(fds[0]);
  if (spawned == 0) {
    result.started = true;
    result.status = WaitChild(pid);
  }
  result.err = ReadApart(apart);
  return result;
}

ChildResult RunShell(const std::string& command, ChildStderr stderr_to) {
  ChildOptions options;
  options.stderr_to = stderr_to;
  return RunProgram({"/bin/sh", "-c", command}, options);
}

// An empty line is kept but a final line end adds none: "a\n\nb\n" gives "a", "" and "b", and
// empty output gives no lines.
std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string SelfPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink writes no terminating zero, so the string is built from the length it returns.
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

ChildResult RunSelf(const std::string& name, const ChildOptions& options) {
  const std::string self = SelfPath();
  if (self.empty()) return {};
  // Once, whatever GTEST_REPEAT the parent's environment hands down.
  return RunProgram({self, "--gtest_filter=" + name, "--gtest_also_run_disabled_tests", "--gtest_repeat=1"}, options);
}

bool RanOneAndPassed(const ChildResult& result) {
  return result.status == 0 && result.out.find("[  PASSED  ] 1 test.") != std::string::npos;
}

ChildResult RunForked(const std::function<int()>& fn, ChildStderr stderr_to) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const int apart = stderr_to == ChildStderr::kApart ? ApartFile() : -1;
  // Text still buffered at the fork would be copied into the child, whose own flush would send it
  // down the pipe as if fn had printed it.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    if (stderr_to == ChildStderr::kWithOutput) dup2(fds[1], 2);
    if (apart >= 0) {
      dup2(apart, 2);
      close(apart);
    }
    close(fds[1]);
    const int status = fn();
    // _exit flushes no stdio buffers, so this must come first. _exit itself keeps the child from
    // running the parent's exit handlers and static destructors. Only the low eight bits of the
    // status arrive: 256 reads as 0.
    fflush(nullptr);
    _exit(status);
  }
  close(fds[1]);
  result.out = Drain(fds[0]);
  if (pid >= 0) {
    result.started = true;
    result.status = WaitChild(pid);
  }
  result.err = ReadApart(apart);
  return result;
}
