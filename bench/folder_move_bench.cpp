// A folder of five files moved to a new name and back with MoveFileExW on
// the exFAT and FAT volumes that scripts/linkless_mounts.sh mounts
// (QEV_EXFAT_DIR, QEV_FAT_DIR; skipped when unset), against the kernel's
// plain rename of a file there and back: the cost of the steps a folder
// move takes on such a volume (its record, and on FAT every entry moved
// one by one). Counters as in bench/peer_timing.h, per move.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "bench/peer_timing.h"
#include "emu/win32/files/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& path) {
  std::string name = "c:" + path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return std::u16string(name.begin(), name.end());
}

void FolderMove(benchmark::State& state, const char* variable) {
  const char* mounted = getenv(variable);
  if (mounted == nullptr || *mounted == '\0') {
    state.SkipWithError("the volume is not mounted (scripts/linkless_mounts.sh)");
    return;
  }
  TempDir dir("qev_fmove_bench_", mounted);
  dir.mkdir("dir");
  for (int i = 0; i < 5; ++i) dir.write("dir/f" + std::to_string(i), std::string(1000, 'x'));
  dir.write("file", "x");
  const std::u16string a = wide(dir / "dir"), b = wide(dir / "moved");
  const std::string p = dir / "file", q = dir / "renamed";
  peer_timing::Compare(
      state, 2,
      [&] {
        if (!MoveFileExW(a.c_str(), b.c_str(), 0) || !MoveFileExW(b.c_str(), a.c_str(), 0))
          state.SkipWithError("the folder move failed");
      },
      [&] {
        if (rename(p.c_str(), q.c_str()) != 0 || rename(q.c_str(), p.c_str()) != 0)
          state.SkipWithError("the rename failed");
      });
}

BENCHMARK_CAPTURE(FolderMove, exfat, "QEV_EXFAT_DIR")->Iterations(60)->UseRealTime();
BENCHMARK_CAPTURE(FolderMove, fat, "QEV_FAT_DIR")->Iterations(60)->UseRealTime();

}  // namespace
