// pro_scandir of a directory of 20,000 entries, sorted by name, against
// Python's os.scandir (sorted) and find -maxdepth 1 | sort on the same
// directory. The peers run as processes, so their figures include the
// start of the interpreter and of the pipeline.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/program_peer.h"
#include "bench/peer_timing.h"
#include "emu/win32/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileutil/fileutil.h"

namespace {

constexpr int kEntries = 20000;

int by_name(const pro_dirent* a, const pro_dirent* b) { return strcmp(a->name, b->name); }

// Runs the shell command with its output thrown away; its exit status.
using program_peer::run_shell;

void BM_Scandir_vs_Python_and_find(benchmark::State& state) {
  TempDir dir;
  for (int i = 0; i < kEntries; i++) {
    char name[32];
    snprintf(name, sizeof name, "part%05d.prt.%d", i, i % 7 + 1);
    dir.touch(name);
  }
  if (emu_drive_map('S', dir.path().c_str()) != 0) {
    state.SkipWithError("no drive");
    return;
  }
  const std::string python =
      "python3 -c 'import os,sys; print(len(sorted(e.name for e in os.scandir(sys.argv[1]))))' " + dir.path();
  const std::string find = "find " + dir.path() + " -mindepth 1 -maxdepth 1 | sort";
  peer_timing::Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          pro_dirent** list = nullptr;
          if (pro_scandir(u"S:\\", &list, nullptr, by_name, nullptr, nullptr) != kEntries)
            state.SkipWithError("pro_scandir count");
        },
        [&] {
          if (run_shell(python) != 0) state.SkipWithError("python3 failed");
        },
        [&] {
          if (run_shell(find) != 0) state.SkipWithError("find failed");
        });
  }
  rounds.Report(state, kEntries, {"python", "find"});
  emu_drive_map('S', nullptr);
}
BENCHMARK(BM_Scandir_vs_Python_and_find)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
