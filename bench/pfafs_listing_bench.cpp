// Listing a directory of 20,000 entries through the Windows location's
// directory methods (open, read every entry into a handle, close) against
// Python's os.scandir, asked on a pipe so that the interpreter's start is
// not timed, and find -maxdepth 1, whose figure includes its own start.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "bench/many_files_dir.h"
#include "bench/program_peer.h"
#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/setup/pfa_layer_setup.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

constexpr int kEntries = ManyFilesDir::kEntries;

using program_peer::run_shell;

// Opens, reads every entry into a handle and closes: the entries read.
int list_once(pfa* dir, pfa* entry) {
  pfa_stream stream{};
  int times = 1;
  const int32_t open = pfafs_dir_open(dir, &stream, nullptr, nullptr, &times, 0);
  if (open != PFA_E_NO_ERROR && open != PFA_E_NOT_CACHABLE) return -1;
  int count = 0;
  while (pfafs_dir_read_next(dir, &stream, entry, nullptr, nullptr, 0) == PFA_E_NO_ERROR) ++count;
  pfafs_dir_close(dir, &stream);
  return count;
}

void BM_Listing_vs_Python_and_find(benchmark::State& state) {
  ManyFilesDir tmp([](int i) { return ManyFilesDir::numbered("part", i, ".prt." + std::to_string(i % 7 + 1)); },
                   [](int i) { return static_cast<size_t>(i % 97); });
  if (!tmp.map_drive_s()) {
    state.SkipWithError("no drive");
    return;
  }
  pfa* dir = nullptr;
  pfa* entry = nullptr;
  pfa_alloc_pro_file(&dir);
  pfa_alloc_pro_file(&entry);
  if (!pfa_loc_type_registered(PfaStdFilesystem)) pfafs_register_locations();
  pfa_parse_to_pro_file(dir, "S:\\");
  dir->obj_type = PFA_OBJ_DIR;
  Child python({"python3", "-c",
                "import os,sys\n"
                "for line in sys.stdin:\n"
                "  n=0\n"
                "  for e in os.scandir(line.strip()):\n"
                "    s=e.stat(); n+=1\n"
                "  print(n, flush=True)\n"});
  const std::string ask = tmp.path() + "\n";
  const std::string find = "find " + tmp.path() + " -mindepth 1 -maxdepth 1 -printf '%f %s %T@\\n'";
  peer_timing::Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          if (list_once(dir, entry) != kEntries) state.SkipWithError("listing count");
        },
        [&] {
          if (python.Ask(ask.c_str()) != kEntries) state.SkipWithError("python count");
        },
        [&] {
          if (run_shell(find) != 0) state.SkipWithError("find failed");
        });
  }
  rounds.Report(state, kEntries, {"python", "find"});
  pfa_free_pro_file(&entry);
  pfa_free_pro_file(&dir);
}
BENCHMARK(BM_Listing_vs_Python_and_find)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
