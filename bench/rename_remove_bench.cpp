// Renames and removals of the Windows stand-in against the plain system
// calls, in the same rounds (bench/peer_timing.h), on a scratch folder
// under $TMPDIR (point it at the file system to measure):
// - DeleteFileW of 2,000 empty files, against unlink;
// - MoveFileExW of 2,000 empty files onto new names, against rename;
// - MoveFileExW(MOVEFILE_REPLACE_EXISTING) of 2,000 empty files over
//   existing ones, against rename;
// - pfa_remove_dir of a tree of 2,000 files of 4 KiB in 20 folders,
//   against the `rm -r` program.
// Counters: ours_ns and peer_ns per call (per tree for the tree), ratio =
// ours / peer. Each side's calls sit between two failed accesses of
// "/qev-bench-mark/<side>-begin" and "-end", so that a run under
// `strace -f` shows the system calls of each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/program_peer.h"
#include "emu/win32/files/files.h"
#include "runtime/fileaccess/pfa.h"
#include "tests/support/temp_dir.h"

namespace {

using peer_timing::Rounds;

constexpr int kFiles = 2000;

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void mark(const char* side, const char* edge) {
  const std::string name = std::string("/qev-bench-mark/") + side + "-" + edge;
  access(name.c_str(), F_OK);
}

// Runs calls between the marks of side.
template <typename Calls>
auto marked(const char* side, Calls calls) {
  return [side, calls] {
    mark(side, "begin");
    calls();
    mark(side, "end");
  };
}

bool make_files(const std::string& folder, const char* prefix, const std::string& bytes = "") {
  bool made = true;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder + "/" + prefix + std::to_string(i);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    made = made && fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
    if (fd >= 0) close(fd);
  }
  return made;
}

// The names of the files of folder, made before the timing: as Linux
// spells them, and as the stand-in takes them (drive C: is the root).
struct Names {
  std::vector<std::string> linux_names;
  std::vector<std::u16string> windows_names;
  Names(const std::string& folder, const char* prefix) {
    for (int i = 0; i < kFiles; ++i) {
      linux_names.push_back(folder + "/" + prefix + std::to_string(i));
      windows_names.push_back(wide("c:" + linux_names.back()));
    }
  }
};

size_t entries(const std::string& folder) { return FolderNames(folder).size(); }

void BM_DeleteFileW(benchmark::State& state) {
  TempDir dir("rename_remove_bench_");
  const std::string ours = dir / "ours", peer = dir / "peer";
  dir.mkdir("ours");
  dir.mkdir("peer");
  const Names ours_names(ours, "f"), peer_names(peer, "f");
  bool done = true;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    state.PauseTiming();
    done = done && make_files(ours, "f") && make_files(peer, "f");
    state.ResumeTiming();
    rounds.Run(marked("ours",
                      [&] {
                        for (const std::u16string& name : ours_names.windows_names)
                          done = DeleteFileW(name.c_str()) != 0 && done;
                      }),
               marked("peer", [&] {
                 for (const std::string& name : peer_names.linux_names) done = unlink(name.c_str()) == 0 && done;
               }));
    done = done && entries(ours) == 0 && entries(peer) == 0;
  }
  rounds.Report(state, kFiles, {"peer"});
  if (!done) state.SkipWithError("a removal failed");
}
BENCHMARK(BM_DeleteFileW)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);

// Moves each file of the folders onto a new name (replace: over a file
// there), from a<i> to b<i>; without replace, back the next round.
void Move(benchmark::State& state, bool replace) {
  TempDir dir("rename_remove_bench_");
  const std::string ours = dir / "ours", peer = dir / "peer";
  dir.mkdir("ours");
  dir.mkdir("peer");
  bool done = make_files(ours, "a") && make_files(peer, "a");
  if (replace) done = done && make_files(ours, "b", "old") && make_files(peer, "b", "old");
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  const Names ours_a(ours, "a"), ours_b(ours, "b"), peer_a(peer, "a"), peer_b(peer, "b");
  int round = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    const bool back = !replace && round % 2 == 1;
    const Names& ours_from = back ? ours_b : ours_a;
    const Names& ours_to = back ? ours_a : ours_b;
    const Names& peer_from = back ? peer_b : peer_a;
    const Names& peer_to = back ? peer_a : peer_b;
    if (replace && round > 0) {
      state.PauseTiming();
      done = done && make_files(ours, "a") && make_files(peer, "a");
      state.ResumeTiming();
    }
    ++round;
    rounds.Run(marked("ours",
                      [&] {
                        for (int i = 0; i < kFiles; ++i)
                          done = MoveFileExW(ours_from.windows_names[i].c_str(), ours_to.windows_names[i].c_str(),
                                             flags) != 0 &&
                                 done;
                      }),
               marked("peer", [&] {
                 for (int i = 0; i < kFiles; ++i)
                   done = rename(peer_from.linux_names[i].c_str(), peer_to.linux_names[i].c_str()) == 0 && done;
               }));
    done = done && entries(ours) == (size_t)kFiles && entries(peer) == (size_t)kFiles;
  }
  rounds.Report(state, kFiles, {"peer"});
  if (!done) state.SkipWithError("a move failed");
}

void BM_MoveFileExW_NewName(benchmark::State& s) { Move(s, false); }
void BM_MoveFileExW_ReplaceExisting(benchmark::State& s) { Move(s, true); }
BENCHMARK(BM_MoveFileExW_NewName)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);
BENCHMARK(BM_MoveFileExW_ReplaceExisting)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);

// tree/d<k>/f<i>: 20 folders of 100 files of 4 KiB.
bool make_tree(const std::string& tree) {
  bool made = mkdir(tree.c_str(), 0755) == 0;
  const std::string bytes(4096, 'x');
  for (int k = 0; k < 20; ++k) {
    const std::string folder = tree + "/d" + std::to_string(k);
    made = made && mkdir(folder.c_str(), 0755) == 0;
    for (int i = 0; i < kFiles / 20; ++i) {
      const std::string path = folder + "/f" + std::to_string(i);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      made = made && fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
      if (fd >= 0) close(fd);
    }
  }
  return made;
}

void BM_TreeRemove_pfa_remove_dir_vs_rm(benchmark::State& state) {
  TempDir dir("rename_remove_bench_");
  bool done = true;
  int round = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    const std::string k = std::to_string(round++);
    const std::string ours = dir / ("ours" + k), peer = dir / ("rm" + k);
    state.PauseTiming();
    done = done && make_tree(ours) && make_tree(peer);
    sync();
    state.ResumeTiming();
    pfa* target = pfa_new_dir_from_name(("c:" + ours + "/").c_str());
    rounds.Run(marked("ours", [&] { done = target != nullptr && pfa_remove_dir(target, 1, 0) == 0 && done; }),
               marked("peer", [&] {
                 done = program_peer::run_program({"rm", "-r", peer.c_str()}, "/dev/null", "/dev/null") == 0 && done;
               }));
    pfa_dispose(&target);
    struct stat st;
    done = done && lstat(ours.c_str(), &st) != 0 && lstat(peer.c_str(), &st) != 0;
  }
  rounds.Report(state, 1, {"peer"});
  if (!done) state.SkipWithError("a removal failed or left entries");
}
BENCHMARK(BM_TreeRemove_pfa_remove_dir_vs_rm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
