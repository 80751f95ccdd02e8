// What the benchmarks against a program share: a 32 MiB text corpus, a
// temporary file holding bytes, and a program run with a file on its
// standard input and its output to a path.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace program_peer {

using Bytes = std::vector<uint8_t>;

constexpr size_t kCorpus = 32u << 20;

// Lines of words from a vocabulary of part-list terms and numbers.
inline Bytes text_corpus() {
  static const char* const kWords[] = {"part",  "screw", "washer", "nut",    "M8",     "length", "0.25",  "DIN",
                                       "bolt",  "head",  "thread", "family", "table",  "inst",   "GB/T",  "5782",
                                       "steel", "grade", "8.8",    "zinc",   "plated", "hex",    "socket"};
  std::mt19937 rng(7);
  Bytes out;
  out.reserve(kCorpus + 16);
  while (out.size() < kCorpus) {
    const std::string w = rng() % 4 == 0 ? std::to_string(rng() % 100000) : kWords[rng() % 23];
    out.insert(out.end(), w.begin(), w.end());
    out.push_back(rng() % 9 == 0 ? '\n' : ' ');
  }
  out.resize(kCorpus);
  return out;
}

struct TempFile {
  std::string path;
  explicit TempFile(const Bytes& bytes) {
    char name[] = "/tmp/program_peer_XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~TempFile() { unlink(path.c_str()); }
};

// Runs the program with the file on its standard input and its output to
// the given path; its exit status.
inline int run_program(const std::vector<const char*>& args, const std::string& in, const char* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a shell command line with its output thrown away; its exit status.
inline int run_shell(const std::string& command) {
  return run_program({"sh", "-c", command.c_str()}, "/dev/null", "/dev/null");
}

}  // namespace program_peer
