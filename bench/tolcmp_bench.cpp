// The ordered tolerance compare of two 2 MB files of numbers against
// `numdiff`, which does the same work: both cut every line of the same two
// files (equal, so both read them to the end) into fields and compare the
// numbers within an absolute and a relative tolerance. numdiff's time
// includes its start, small next to 2 MB. The compare's console lines go
// to a sink. Counters: ours_ns and peer_ns per input byte of one file,
// ratio = ours / peer (bench/peer_timing.h).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "bench/peer_timing.h"
#include "runtime/fileutil/files/tolcmp.h"
#include "emu/win32/console/console.h"

extern char** environ;

namespace {

using namespace peer_timing;

constexpr size_t kSize = 2u * 1000 * 1000;

std::string number_file() {
  std::mt19937 rng(114);
  std::string text;
  text.reserve(kSize + 128);
  while (text.size() < kSize) {
    text += "node " + std::to_string(rng() % 100000);
    for (int i = 0; i < 5; ++i)
      text += " " + std::to_string(static_cast<int>(rng() % 2000) - 1000) + "." + std::to_string(rng() % 1000000) +
              "e-0" + std::to_string(rng() % 10);
    text += "\n";
  }
  return text;
}

// numdiff quietly, with the tolerances ours is given: 0 when every number
// agrees, -1 when it could not run.
int run_numdiff(const std::string& a, const std::string& b) {
  const char* argv[] = {"numdiff", "-q", "-a", "1e-9", "-r", "1e-9", a.c_str(), b.c_str(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, "numdiff", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int drop(void*, int, const char*, size_t n) { return static_cast<int>(n); }

void BM_ToleranceCompare_vs_Numdiff(benchmark::State& state) {
  char dir_template[] = "/tmp/tolcmp_bench_XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string a = dir + "/a.txt", b = dir + "/b.txt";
  const std::string text = number_file();
  for (const std::string& path : {a, b}) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  const std::string name_a = "c:" + a, name_b = "c:" + b;
  if (run_numdiff(a, b) != 0) state.SkipWithError("numdiff did not run (scripts/setup.sh installs it)");
  const emu_console_sink previous = emu_console_set_sink(drop, nullptr);
  Compare(
      state, static_cast<double>(text.size()),
      [&] {
        if (tolerance_compare_files(name_a.c_str(), name_b.c_str(), 0, 0, 1e-9, 1e-9) != 0)
          state.SkipWithError("files differ");
      },
      [&] {
        if (run_numdiff(a, b) != 0) state.SkipWithError("numdiff found a difference");
      });
  emu_console_set_sink(previous, nullptr);
  unlink(a.c_str());
  unlink(b.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_ToleranceCompare_vs_Numdiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
