// pfa_scandir with a pattern over a directory of 20,000 files against
// Python's os.scandir with fnmatch on the same directory, asked on a pipe
// so that the interpreter starts once, before the timing; our listing
// served by the directory-listing cache and read every time, in rows of
// their own. And pfa_copy_dir of a tree of 5,000 files, and of one flat
// folder of 1,000 and of 10,000 files (the cost per file should not grow
// with the folder), against the work of `cp -r` done in this process (walk,
// mkdir, open, read, write, close): a program started per copy would time
// its start too.
#include <stdio.h>

#include <string>

#include "bench/copy_peer.h"
#include "bench/many_files_dir.h"
#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "bench/program_peer.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "tests/support/temp_dir.h"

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

void Scandir_pattern_vs_Python(benchmark::State& state, bool cached) {
  // Half the names match "*.prt" (in either letter case), half do not.
  ManyFilesDir dir([](int i) {
    return i % 2 ? ManyFilesDir::numbered("part", i, ".prt") : ManyFilesDir::numbered("draw", i, ".drw");
  });
  pfa* h = parsed("c:" + dir.path() + "/");
  char key[PFA_NAME_SIZE] = {};
  pfa_get_dir_cache_name(h, key);
  Child python({"python3", "-c",
                "import os,sys,fnmatch\n"
                "for line in sys.stdin:\n"
                "  print(len([e.name for e in os.scandir(line.strip()) "
                "if fnmatch.fnmatch(e.name.lower(), '*.prt')]), flush=True)\n"});
  const std::string ask = dir.path() + "\n";
  peer_timing::Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          if (!cached) pfa_dir_cache_drop(key);
          int32_t count = 0;
          pfa** array = nullptr;
          if (pfa_scandir_patterns(h, PFA_SCAN_FILES, u"*.prt", &count, &array, 3) != 0 || count != kEntries / 2)
            state.SkipWithError("pfa_scandir count");
        },
        [&] {
          if (python.Ask(ask.c_str()) != kEntries / 2) state.SkipWithError("python count");
        });
  }
  rounds.Report(state, kEntries, {"python"});
  pfa_free_pro_file(&h);
}

void BM_Scandir_pattern_cached_vs_Python(benchmark::State& state) { Scandir_pattern_vs_Python(state, true); }
void BM_Scandir_pattern_uncached_vs_Python(benchmark::State& state) { Scandir_pattern_vs_Python(state, false); }
BENCHMARK(BM_Scandir_pattern_cached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_Scandir_pattern_uncached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// Copies dir/src to a new folder per round, ours and the peer's, removed
// again outside the timing.
void Copy_vs_cp(benchmark::State& state, TempDir& dir, int files) {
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
          if (!copy_peer::cp_r(dir / "src", peer)) state.SkipWithError("the peer's copy failed");
        });
    state.PauseTiming();
    run_shell("rm -rf " + ours + " " + peer);
    state.ResumeTiming();
  }
  rounds.Report(state, files, {"cp_r"});
  pfa_free_pro_file(&source);
}

void BM_TreeCopy_vs_cp(benchmark::State& state) {
  TempDir dir;
  dir.mkdir("src");
  for (int d = 0; d < 50; d++) {
    const std::string sub = "src/d" + std::to_string(d);
    dir.mkdir(sub);
    for (int i = 0; i < kTreeFiles / 50; i++) dir.touch(sub + "/f" + std::to_string(i) + ".txt", 0644, "0123456789");
  }
  Copy_vs_cp(state, dir, kTreeFiles);
}
BENCHMARK(BM_TreeCopy_vs_cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ours_ns is the cost per file: the row of 10,000 files against that of
// 1,000 shows whether it grows with the folder.
void BM_FlatCopy_vs_cp(benchmark::State& state) {
  const int files = (int)state.range(0);
  TempDir dir;
  dir.mkdir("src");
  for (int i = 0; i < files; i++) dir.touch("src/f" + std::to_string(i) + ".txt", 0644, "0123456789");
  Copy_vs_cp(state, dir, files);
}
BENCHMARK(BM_FlatCopy_vs_cp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
