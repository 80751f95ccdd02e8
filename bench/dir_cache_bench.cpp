// A directory of 20,000 entries listed 100 times, in two rows against
// Python's os.scandir listing it 100 times: ours through the
// directory-listing cache (the listing kept and lent), and ours with the
// listing dropped after each read (read from the location every time).
// Python runs in one child started before the timing and asked on a pipe,
// so only its listings are timed. Against the listing read every time,
// which takes each entry's status, Python stats each entry too.
#include <string>

#include "bench/many_files_dir.h"
#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/streams/pfa_open.h"

namespace {

constexpr int kListings = 100;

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

void DirCache_vs_Python(benchmark::State& state, bool cached) {
  ManyFilesDir dir([](int i) { return ManyFilesDir::numbered("part", i, ".prt"); });
  if (!dir.map_drive_s()) {
    state.SkipWithError("no drive");
    return;
  }
  pfa_dir_cache_add_always("S:\\");
  const int expected = list_once("S:\\", true);
  const std::string status = cached ? "" : " if e.stat()";
  Child python({"python3", "-c",
                "import os,sys\n"
                "for line in sys.stdin:\n"
                "  for _ in range(" +
                    std::to_string(kListings) + "): n = sum(1 for e in os.scandir(line.strip())" + status +
                    ")\n"
                    "  print(n, flush=True)\n"});
  const std::string ask = dir.path() + "\n";
  peer_timing::Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          for (int i = 0; i < kListings; ++i)
            if (list_once("S:\\", !cached) != expected) state.SkipWithError("listing count");
        },
        [&] {
          if (python.Ask(ask.c_str()) != expected) state.SkipWithError("python count");
        });
  }
  rounds.Report(state, kListings, {"python"});
  pfa_dir_cache_drop("S:\\");
}

void BM_DirCache_cached_vs_Python(benchmark::State& state) { DirCache_vs_Python(state, true); }
void BM_DirCache_uncached_vs_Python(benchmark::State& state) { DirCache_vs_Python(state, false); }
BENCHMARK(BM_DirCache_cached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DirCache_uncached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
