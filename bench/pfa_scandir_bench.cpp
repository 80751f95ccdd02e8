// pfa_scandir with a pattern over a directory of 20,000 files against find
// -iname and Python's os.scandir with fnmatch on the same directory; and
// pfa_copy_dir of a tree of 5,000 files against cp -r. The peers run as
// processes, so their figures include the start of the interpreter or the
// program.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "bench/many_files_dir.h"
#include "bench/program_peer.h"
#include "bench/peer_timing.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_ops.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfa_scan.h"

namespace {

constexpr int kEntries = ManyFilesDir::kEntries;
constexpr int kTreeFiles = 5000;

using program_peer::run_shell;

pfa* parsed(const std::string& name) {
  pfa* h = nullptr;
  pfa_alloc_pro_file(&h);
  if (pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

void BM_Scandir_pattern_vs_find_and_Python(benchmark::State& state) {
  // Half the names match "*.prt" (in either letter case), half do not.
  ManyFilesDir dir([](int i) {
    return i % 2 ? ManyFilesDir::numbered("part", i, ".prt") : ManyFilesDir::numbered("draw", i, ".drw");
  });
  pfa* h = parsed("c:" + dir.path() + "/");
  const std::string python =
      "python3 -c 'import os,sys,fnmatch; print(len([e.name for e in os.scandir(sys.argv[1]) "
      "if fnmatch.fnmatch(e.name.lower(), \"*.prt\")]))' " +
      dir.path();
  const std::string find = "find " + dir.path() + " -mindepth 1 -maxdepth 1 -iname '*.prt'";
  peer_timing::Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          int32_t count = 0;
          pfa** array = nullptr;
          if (pfa_scandir_patterns(h, PFA_SCAN_FILES, u"*.prt", &count, &array, 3) != 0 || count != kEntries / 2)
            state.SkipWithError("pfa_scandir count");
        },
        [&] {
          if (run_shell(find) != 0) state.SkipWithError("find failed");
        },
        [&] {
          if (run_shell(python) != 0) state.SkipWithError("python3 failed");
        });
  }
  rounds.Report(state, kEntries, {"find", "python"});
  pfa_free_pro_file(&h);
}
BENCHMARK(BM_Scandir_pattern_vs_find_and_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_TreeCopy_vs_cp(benchmark::State& state) {
  TempDir dir;
  dir.mkdir("src");
  for (int d = 0; d < 50; d++) {
    const std::string sub = "src/d" + std::to_string(d);
    dir.mkdir(sub);
    for (int i = 0; i < kTreeFiles / 50; i++) dir.touch(sub + "/f" + std::to_string(i) + ".txt", 0644, "0123456789");
  }
  pfa* source = parsed("c:" + dir.path() + "/src/");
  int round = 0;
  peer_timing::Rounds<2> rounds(state);
  for (auto _ : state) {
    const std::string ours = dir / ("ours" + std::to_string(round));
    const std::string peer = dir / ("peer" + std::to_string(round));
    ++round;
    rounds.Run(
        [&] {
          pfa* target = parsed("c:" + ours + "/");
          if (pfa_copy_dir(source, target) != 0) state.SkipWithError("pfa_copy_dir failed");
          pfa_free_pro_file(&target);
        },
        [&] {
          if (run_shell("cp -r " + (dir / "src") + " " + peer) != 0) state.SkipWithError("cp failed");
        });
    state.PauseTiming();
    run_shell("rm -rf " + ours + " " + peer);
    state.ResumeTiming();
  }
  rounds.Report(state, kTreeFiles, {"cp"});
  pfa_free_pro_file(&source);
}
BENCHMARK(BM_TreeCopy_vs_cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
