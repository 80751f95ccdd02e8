// 200 background starts of a small program through
// pro_start_background_process against Python's subprocess.Popen of the
// same program, interleaved. Each operation is one start; a round starts
// 200 and waits until every one has left its marker (ours) or has been
// waited for (Python, which reaps its own children).
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench/peer_timing.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

constexpr int kStarts = 200;

const std::string& folder() {
  static const std::string dir = [] {
    char name[] = "/tmp/qev_exec_bench_XXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    const std::string program = std::string(name) + "/mark";
    FILE* f = fopen(program.c_str(), "w");
    if (f == nullptr) abort();
    fputs("#!/bin/sh\n: > \"$1\"\n", f);
    fclose(f);
    chmod(program.c_str(), 0755);
    return std::string(name);
  }();
  return dir;
}

std::string marker(int i) { return folder() + "/m" + std::to_string(i); }

void wait_and_clear_markers() {
  for (int i = 0; i < kStarts; ++i) {
    struct stat st;
    while (stat(marker(i).c_str(), &st) != 0) usleep(200);
    unlink(marker(i).c_str());
  }
}

// A python3 that, for each line it reads, starts the program 200 times
// with Popen, waits for them all and answers with a line.
class PythonStarter {
 public:
  PythonStarter() {
    const std::string script =
        "import subprocess, sys\n"
        "prog, out = sys.argv[1], sys.argv[2]\n"
        "for line in sys.stdin:\n"
        "    ps = [subprocess.Popen([prog, out + '/p%d' % i]) for i in range(" +
        std::to_string(kStarts) +
        ")]\n"
        "    for p in ps: p.wait()\n"
        "    print('done', flush=True)\n";
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execlp("python3", "python3", "-c", script.c_str(), (folder() + "/mark").c_str(), folder().c_str(), nullptr);
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = fdopen(to[1], "w");
    out_ = fdopen(from[0], "r");
  }
  ~PythonStarter() {
    fclose(in_);  // the script ends at the end of its input
    fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool round() {
    fputs("go\n", in_);
    fflush(in_);
    char line[16];
    return fgets(line, sizeof line, out_) != nullptr;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

void BM_BackgroundStarts_vs_Popen(benchmark::State& state) {
  PythonStarter python;
  const std::string program = folder() + "/mark";
  bool ok = true;
  peer_timing::Compare(
      state, kStarts,
      [&] {
        for (int i = 0; i < kStarts; ++i)
          ok &= pro_start_background_process("%s %s", program.c_str(), marker(i).c_str()) == 1;
        wait_and_clear_markers();
      },
      [&] { ok &= python.round(); });
  if (!ok) state.SkipWithError("a start failed");
}
BENCHMARK(BM_BackgroundStarts_vs_Popen)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
