// A python3 child running a script given on its command line, its standard
// output read line by line through a pipe: the independent peer of the
// socket tests. The child is waited for when the object goes.
#pragma once
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class PythonPeer {
 public:
  PythonPeer(const char* script, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> words = {"python3", "-c", script};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~PythonPeer() { wait(); }
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  bool started() const { return pid_ > 0; }

  // The next line of its output without the newline; empty at its end.
  std::string line() {
    std::string text;
    char c;
    while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') text.push_back(c);
    return text;
  }

  // Its exit code once it has ended (-1 when it never ran or was killed).
  int wait() {
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (pid_ > 0) {
      int status = 0;
      pid_t done;
      do done = waitpid(pid_, &status, 0);
      while (done < 0 && errno == EINTR);
      code_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    return code_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int code_ = -1;
};
