// Writers in processes of their own, for the tests of two writers at once:
// each copying its source onto one target again and again, or one run when
// told. Internal to the tests of this folder.
#pragma once
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "emu/win32/win32.h"

// One child per source, each running CopyFileW(source, target) copies
// times and exiting 0 when every copy succeeded; a pid below 0 where a
// child could not be made.
inline std::vector<pid_t> StartCopyWriters(const std::vector<const char16_t*>& sources, const char16_t* target,
                                           int copies) {
  std::vector<pid_t> writers;
  for (const char16_t* source : sources) {
    const pid_t child = fork();
    if (child == 0) {
      int failed = 0;
      for (int i = 0; i < copies; ++i) failed += CopyFileW(source, target, FALSE) ? 0 : 1;
      _exit(failed == 0 ? 0 : 1);
    }
    writers.push_back(child);
  }
  return writers;
}

// A writer in a process of its own, forked before the writer under test
// begins (so it holds none of its descriptors and shares none of its
// thread's state), that runs work when told and answers its result.
class ForkedWriter {
 public:
  explicit ForkedWriter(const std::function<int()>& work) {
    int go[2], done[2];
    if (pipe2(go, O_CLOEXEC) != 0) return;
    if (pipe2(done, O_CLOEXEC) != 0) {
      close(go[0]);
      close(go[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      // Only the parent's ends stay open there, so that it sees their end.
      close(go[1]);
      close(done[0]);
      char c = 0;
      int result = 99;
      if (read(go[0], &c, 1) == 1) result = work();
      _exit(write(done[1], &result, sizeof result) == sizeof result ? 0 : 1);
    }
    close(go[0]);
    close(done[1]);
    go_ = go[1];
    done_ = done[0];
  }
  ~ForkedWriter() {
    close(go_);
    close(done_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ForkedWriter(const ForkedWriter&) = delete;
  ForkedWriter& operator=(const ForkedWriter&) = delete;

  // Tells it to run, without waiting.
  void Start() { started_ = write(go_, "g", 1) == 1; }
  // Its result once it has run; -1 when it never started or died.
  int Finish() {
    int result = -1;
    if (!started_ || read(done_, &result, sizeof result) != sizeof result) return -1;
    return result;
  }
  int Run() {
    Start();
    return Finish();
  }
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  int go_ = -1, done_ = -1;
  bool started_ = false;
};
