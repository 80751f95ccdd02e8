// A directory of 20,000 entries listed 100 times through the
// directory-listing cache (the listing kept and lent), the same listing
// dropped after each read (read from the location every time), and
// Python's os.scandir listing it 100 times in one process (its figure
// includes the interpreter's start).
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "bench/program_peer.h"
#include "bench/peer_timing.h"
#include "emu/win32/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_dir_cache.h"
#include "runtime/fileaccess/pfa_open.h"

namespace {

constexpr int kEntries = 20000;
constexpr int kListings = 100;

using program_peer::run_shell;

// The entries of one listing of the directory, or -1.
int list_once(const char* name, bool drop) {
  pfa* dir = pfa_new_dir_from_name(name);
  pfa* entry = nullptr;
  if (dir == nullptr || pfa_alloc_pro_file(&entry) != PFA_E_NO_ERROR || pfa_open_dir(dir) != PFA_E_NO_ERROR) return -1;
  int n = 0;
  while (pfa_dir_read_next(dir, entry) == PFA_E_NO_ERROR) ++n;
  pfa_dispose(&dir);
  pfa_free_pro_file(&entry);
  if (drop) pfa_dir_cache_drop("S:\\");
  return n;
}

void BM_DirCache_vs_Uncached_and_Python(benchmark::State& state) {
  TempDir dir;
  for (int i = 0; i < kEntries; i++) {
    char name[32];
    snprintf(name, sizeof name, "part%05d.prt", i);
    dir.touch(name);
  }
  if (emu_drive_map('S', dir.path().c_str()) != 0) {
    state.SkipWithError("no drive");
    return;
  }
  pfa_dir_cache_add_always("S:\\");
  const int expected = list_once("S:\\", true);
  const std::string python = "python3 -c 'import os,sys\nfor _ in range(" + std::to_string(kListings) +
                             "): n = sum(1 for e in os.scandir(sys.argv[1]))' " + dir.path();
  peer_timing::Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          for (int i = 0; i < kListings; ++i)
            if (list_once("S:\\", false) != expected) state.SkipWithError("cached listing count");
        },
        [&] {
          for (int i = 0; i < kListings; ++i)
            if (list_once("S:\\", true) != expected) state.SkipWithError("uncached listing count");
        },
        [&] {
          if (run_shell(python) != 0) state.SkipWithError("python3 failed");
        });
  }
  rounds.Report(state, kListings, {"uncached", "python"});
  emu_drive_map('S', nullptr);
}
BENCHMARK(BM_DirCache_vs_Uncached_and_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
