// The piped child: posix_spawnp with both ends made close-on-exec, so that
// no other child keeps a pipe open.
#include "tests/support/piped_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "tests/support/child_run.h"

extern char** environ;

PipedChild::PipedChild(const std::vector<std::string>& argv) {
  if (argv.empty()) return;
  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) return;
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on 0 and 1 do not inherit close-on-exec, so they survive the exec, while the
  // original pipe descriptors close there.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // If this process kept from_child[1] open, Line and Wait would never see end of file, even after
  // the child had exited.
  close(to_child[0]);
  close(from_child[1]);
  in_ = fdopen(to_child[1], "w");
  out_ = fdopen(from_child[0], "r");
}

PipedChild::~PipedChild() { Wait(); }

bool PipedChild::Send(const std::string& text) {
  return in_ != nullptr && fwrite(text.data(), 1, text.size(), in_) == text.size() && fflush(in_) == 0;
}

std::string PipedChild::Line() {
  std::string line;
  if (out_ == nullptr) return line;
  for (int c; (c = fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
  return line;
}

void PipedChild::CloseInput() {
  if (in_ != nullptr) fclose(in_);
  in_ = nullptr;
}

void PipedChild::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

int PipedChild::Wait() {
  // Closing comes first: a child that reads until end of input would otherwise keep running, and
  // the loop below would wait on it forever.
  CloseInput();
  if (out_ != nullptr) {
    while (fgetc(out_) != EOF) {
    }
    fclose(out_);
    out_ = nullptr;
  }
  // Clearing pid_ makes a second Wait, such as the destructor's, return the kept status, and stops
  // Kill from signalling a pid already waited for.
  if (pid_ > 0) {
    status_ = WaitChild(pid_);
    pid_ = -1;
  }
  return status_;
}
