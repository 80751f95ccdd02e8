// pro_scandir of a directory of 20,000 entries, sorted by name, against
// Python's os.scandir (sorted), asked on a pipe so that the interpreter
// starts once, before the timing, and only its listing is timed. Two rows:
// our listing served by the directory-listing cache, and read from the
// directory every time (the kept listing dropped before each read). A read
// from the directory takes each entry's status, so there Python stats each
// entry too; the kept listing is handed out without any.
#include <string.h>
#include <unistd.h>

#include <string>

#include "bench/many_files_dir.h"
#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

constexpr int kEntries = ManyFilesDir::kEntries;

int by_name(const pro_dirent* a, const pro_dirent* b) { return strcmp(a->name, b->name); }

void Scandir_vs_Python(benchmark::State& state, bool cached) {
  ManyFilesDir dir([](int i) { return ManyFilesDir::numbered("part", i, ".prt." + std::to_string(i % 7 + 1)); });
  if (!dir.map_drive_s()) {
    state.SkipWithError("no drive");
    return;
  }
  const std::string status = cached ? "" : " if e.stat()";
  Child python({"python3", "-c",
                "import os,sys\n"
                "for line in sys.stdin:\n"
                "  print(len(sorted(e.name for e in os.scandir(line.strip())" +
                    status + ")), flush=True)\n"});
  const std::string ask = dir.path() + "\n";
  // The files settle first, as a folder someone lists has: a listing takes
  // the stored attributes of a file whose status has not changed for two
  // seconds from what an earlier listing read, and reads a fresh file's.
  if (!cached) sleep(3);
  peer_timing::Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          if (!cached) pfa_dir_cache_drop("S:\\");
          pro_dirent** list = nullptr;
          if (pro_scandir(u"S:\\", &list, nullptr, by_name, nullptr, nullptr) != kEntries)
            state.SkipWithError("pro_scandir count");
        },
        [&] {
          if (python.Ask(ask.c_str()) != kEntries) state.SkipWithError("python count");
        });
  }
  rounds.Report(state, kEntries, {"python"});
}

void BM_Scandir_cached_vs_Python(benchmark::State& state) { Scandir_vs_Python(state, true); }
void BM_Scandir_uncached_vs_Python(benchmark::State& state) { Scandir_vs_Python(state, false); }
BENCHMARK(BM_Scandir_cached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_Scandir_uncached_vs_Python)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
