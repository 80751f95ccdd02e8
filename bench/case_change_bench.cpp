// A change of a name's letter case by MoveFileExW (a file, and a folder of
// five files at two levels, to the other case and back), beside a plain
// rename of the same object to another name and back, on one volume: the
// system's temporary folder, and the exFAT and FAT volumes that
// scripts/linkless_mounts.sh mounts where QEV_EXFAT_DIR and QEV_FAT_DIR
// name them (left out when unset). Time per rename.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "emu/win32/files/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& ascii) {
  std::string name = "c:" + ascii;
  for (char& c : name)
    if (c == '/') c = '\\';
  return std::u16string(name.begin(), name.end());
}

void Renames(benchmark::State& state, std::string parent, bool folder, bool case_only) {
  TempDir dir("qev_bench_case_", parent);
  const std::string a = folder ? "dir" : "a.txt",
                    b = case_only ? (folder ? "DIR" : "A.TXT") : (folder ? "moved" : "b.txt");
  if (folder) {
    dir.mkdir(a);
    dir.mkdir(a + "/sub");
    for (const char* f : {"f0", "f1", "f2", "sub/g0", "sub/g1"}) dir.write(a + "/" + f, "bytes");
  } else {
    dir.write(a, "bytes");
  }
  const std::u16string there = wide(dir / a), back = wide(dir / b);
  bool ok = true;
  for (auto _ : state) {
    ok = MoveFileExW(there.c_str(), back.c_str(), 0) && MoveFileExW(back.c_str(), there.c_str(), 0) && ok;
  }
  if (!ok) state.SkipWithError("a rename failed");
  state.SetItemsProcessed(state.iterations() * 2);
}

const bool registered = [] {
  const struct {
    const char* name;
    const char* env;
  } volumes[] = {{"local", nullptr}, {"exfat", "QEV_EXFAT_DIR"}, {"fat", "QEV_FAT_DIR"}};
  for (const auto& v : volumes) {
    const char* dir = v.env != nullptr ? getenv(v.env) : nullptr;
    if (v.env != nullptr && (dir == nullptr || *dir == '\0')) continue;
    const std::string parent = dir != nullptr ? dir : SystemTempFolder();
    for (const bool folder : {false, true})
      for (const bool case_only : {true, false}) {
        const std::string name =
            std::string("BM_") + (case_only ? "CaseChange_" : "PlainRename_") + (folder ? "Folder_" : "File_") + v.name;
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { Renames(s, parent, folder, case_only); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
      }
  }
  return true;
}();

}  // namespace
