// The file layer's copies against the same work done by a peer, in the
// same rounds (bench/peer_timing.h); each copy goes to a new target unless
// the benchmark's name says it replaces:
// - pfa_copy_dir of a tree of 2,000 small files in 131 nested folders,
//   drive to drive, against `cp -r` done in this process (bench/copy_peer.h)
//   and against the `cp -r` program;
// - pfa_remove_dir of such a tree, against `rm -r` done in this process
//   and the `rm -r` program;
// - pfa_copy_file, CopyFileW and pfu_copy_file of 500 small files, and of
//   8 files of 4 MiB, against copy_peer::copy_file (open, fstat, exclusive
//   create with the source's mode, read and write 128 KiB at a time);
// - pfu_copy_file and CopyFileW over an existing target of 256 MiB, which
//   the replace syncs before it puts the new file in place, against the
//   `cp` program followed by `sync` of its target.
// Counters: ours_ns and <peer>_ns per file (per tree for the tree, per
// copy for the replace), ratio_<peer> = ours / peer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/copy_peer.h"
#include "bench/peer_timing.h"
#include "bench/program_peer.h"
#include "emu/win32/files/files.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/temp_dir.h"

namespace {

using peer_timing::Rounds;
using program_peer::run_program;

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// bytes of a fixed pseudo-random text, different for each seed.
std::string content(size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text(bytes, '\0');
  for (char& c : text) c = static_cast<char>('!' + rng() % 90);
  return text;
}

// Writes the file's data and its status to the disk, so that a copy timed
// later does not pay for the making of its source or target.
bool sync_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

off_t size_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// src/a<i>/b<j>/c<k>/ (5 x 5 x 4 folders), 20 files of 1 to 4,000 bytes
// in each innermost folder: 2,000 files.
void make_tree(const TempDir& dir) {
  dir.mkdir("src");
  int n = 0;
  for (int a = 0; a < 5; ++a) {
    const std::string pa = "src/a" + std::to_string(a);
    dir.mkdir(pa);
    for (int b = 0; b < 5; ++b) {
      const std::string pb = pa + "/b" + std::to_string(b);
      dir.mkdir(pb);
      for (int c = 0; c < 4; ++c) {
        const std::string pc = pb + "/c" + std::to_string(c);
        dir.mkdir(pc);
        for (int f = 0; f < 20; ++f, ++n)
          dir.touch(pc + "/part" + std::to_string(f) + ".prt", 0644, content(1 + (size_t)(n * 397) % 4000, n));
      }
    }
  }
}

void BM_TreeCopy_2000Files(benchmark::State& state) {
  TempDir dir("copy_bench_");
  make_tree(dir);
  const std::string source = dir / "src";
  pfa* source_handle = pfa_new_dir_from_name(("c:" + source + "/").c_str());
  bool copied = source_handle != nullptr;
  const size_t files = TreeContents(source).size();
  int round = 0;
  Rounds<3> rounds(state);
  for (auto _ : state) {
    const std::string k = std::to_string(round++);
    const std::string ours = dir / ("ours" + k), peer = dir / ("peer" + k), program = dir / ("cp" + k);
    pfa* target = pfa_new_dir_from_name(("c:" + ours + "/").c_str());
    rounds.Run(
        [&] { copied = copied && target != nullptr && pfa_copy_dir(source_handle, target) == 0; },
        [&] { copied = copied && copy_peer::cp_r(source, peer); },
        [&] {
          copied = copied && run_program({"cp", "-r", source.c_str(), program.c_str()}, "/dev/null", "/dev/null") == 0;
        });
    pfa_dispose(&target);
    for (const std::string& made : {ours, peer, program}) {
      copied = copied && TreeContents(made).size() == files;
      RemoveTree(made);
    }
  }
  rounds.Report(state, 1, {"cp_r", "cp"});
  state.counters["entries"] = (double)files;
  pfa_dispose(&source_handle);
  if (!copied) state.SkipWithError("a copy failed or differs");
}
BENCHMARK(BM_TreeCopy_2000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(18);

void BM_TreeRemove_2000Files(benchmark::State& state) {
  TempDir dir("remove_bench_");
  make_tree(dir);
  const std::string source = dir / "src";
  const size_t files = TreeContents(source).size();
  bool removed = files > 0;
  int round = 0;
  Rounds<3> rounds(state);
  for (auto _ : state) {
    const std::string k = std::to_string(round++);
    const std::string ours = dir / ("ours" + k), peer = dir / ("peer" + k), program = dir / ("rm" + k);
    state.PauseTiming();
    for (const std::string& made : {ours, peer, program}) removed = removed && copy_peer::cp_r(source, made);
    state.ResumeTiming();
    pfa* target = pfa_new_dir_from_name(("c:" + ours + "/").c_str());
    rounds.Run([&] { removed = removed && target != nullptr && pfa_remove_dir(target, 1, 0) == 0; },
               [&] { removed = removed && copy_peer::rm_r(peer); },
               [&] {
                 removed = removed && run_program({"rm", "-r", program.c_str()}, "/dev/null", "/dev/null") == 0;
               });
    pfa_dispose(&target);
    for (const std::string& made : {ours, peer, program}) {
      struct stat st;
      removed = removed && lstat(made.c_str(), &st) != 0;
    }
  }
  rounds.Report(state, 1, {"rm_r", "rm"});
  state.counters["entries"] = (double)files;
  if (!removed) state.SkipWithError("a removal failed or left entries");
}
BENCHMARK(BM_TreeRemove_2000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(18);

enum class Api { kPfaCopyFile, kCopyFileW, kPfuCopyFile };

// Copies `files` files of `bytes` bytes each (a little less for some) from
// src/ to a new folder per round, each to a new name.
void FlatCopy(benchmark::State& state, Api api, int files, size_t bytes) {
  TempDir dir("copy_bench_");
  dir.mkdir("src");
  std::vector<std::string> names;
  for (int i = 0; i < files; ++i) {
    names.push_back("f" + std::to_string(i) + ".dat");
    dir.touch("src/" + names.back(), 0644, content(bytes - (size_t)(i * 97) % (bytes / 2), i));
  }
  const std::map<std::string, std::string> sources = TreeContents(dir / "src");
  bool copied = true;
  int round = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    const std::string k = std::to_string(round++);
    const std::string ours = "ours" + k, peer = "peer" + k;
    dir.mkdir(ours);
    dir.mkdir(peer);
    // What each call is given is made before the timing: handles, or the
    // names in the form the call takes.
    std::vector<pfa*> from, to;
    std::vector<std::string> from_c, to_c;
    std::vector<std::u16string> from_w, to_w;
    for (const std::string& name : names) {
      const std::string s = "c:" + dir.path() + "/src/" + name, t = "c:" + dir.path() + "/" + ours + "/" + name;
      if (api == Api::kPfaCopyFile) {
        from.push_back(pfa_new_from_name(s.c_str()));
        to.push_back(pfa_new_from_name(t.c_str()));
        copied = copied && from.back() != nullptr && to.back() != nullptr;
      } else if (api == Api::kCopyFileW) {
        from_w.push_back(wide(s));
        to_w.push_back(wide(t));
      } else {
        from_c.push_back(s);
        to_c.push_back(t);
      }
    }
    rounds.Run(
        [&] {
          for (size_t i = 0; i < names.size(); ++i) {
            if (api == Api::kPfaCopyFile)
              copied = copied && pfa_copy_file(from[i], 0, to[i], 0) == 0;
            else if (api == Api::kCopyFileW)
              copied = copied && CopyFileW(from_w[i].c_str(), to_w[i].c_str(), TRUE);
            else
              copied = copied && pfu_copy_file(from_c[i].c_str(), to_c[i].c_str(), 0) == PF_OK;
          }
        },
        [&] {
          for (const std::string& name : names)
            copied = copied && copy_peer::copy_file(dir / ("src/" + name), dir / (peer + "/" + name));
        });
    for (pfa*& h : from) pfa_dispose(&h);
    for (pfa*& h : to) pfa_dispose(&h);
    for (const std::string& made : {ours, peer}) {
      copied = copied && TreeContents(dir / made) == sources;
      RemoveTree(dir / made);
    }
  }
  rounds.Report(state, files, {"rw"});
  if (!copied) state.SkipWithError("a copy failed or differs");
}

// Renames 500 files to new names and back, each with MoveFileExW (nothing
// replaced), against rename(2) on files of their own.
void BM_Rename_500_MoveFileExW(benchmark::State& state) {
  constexpr int kFiles = 500;
  TempDir dir("rename_bench_");
  std::vector<std::u16string> ours_a, ours_b;
  std::vector<std::string> peer_a, peer_b;
  for (int i = 0; i < kFiles; ++i) {
    const std::string k = std::to_string(i);
    dir.touch("f" + k);
    dir.touch("p" + k);
    ours_a.push_back(wide("c:" + (dir / ("f" + k))));
    ours_b.push_back(wide("c:" + (dir / ("g" + k))));
    peer_a.push_back(dir / ("p" + k));
    peer_b.push_back(dir / ("q" + k));
  }
  bool renamed = true;
  peer_timing::Compare(
      state, 2 * kFiles,
      [&] {
        for (int i = 0; i < kFiles; ++i) renamed = renamed && MoveFileExW(ours_a[i].c_str(), ours_b[i].c_str(), 0);
        for (int i = 0; i < kFiles; ++i) renamed = renamed && MoveFileExW(ours_b[i].c_str(), ours_a[i].c_str(), 0);
      },
      [&] {
        for (int i = 0; i < kFiles; ++i) renamed = renamed && rename(peer_a[i].c_str(), peer_b[i].c_str()) == 0;
        for (int i = 0; i < kFiles; ++i) renamed = renamed && rename(peer_b[i].c_str(), peer_a[i].c_str()) == 0;
      });
  if (!renamed) state.SkipWithError("a rename failed");
}
BENCHMARK(BM_Rename_500_MoveFileExW)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(45);

constexpr int kSmallFiles = 500;
constexpr size_t kSmallBytes = 4000;
constexpr int kBigFiles = 8;
constexpr size_t kBigBytes = 4u << 20;

void BM_FlatCopy_500Small_pfa_copy_file(benchmark::State& s) {
  FlatCopy(s, Api::kPfaCopyFile, kSmallFiles, kSmallBytes);
}
void BM_FlatCopy_500Small_CopyFileW(benchmark::State& s) { FlatCopy(s, Api::kCopyFileW, kSmallFiles, kSmallBytes); }
void BM_FlatCopy_500Small_pfu_copy_file(benchmark::State& s) {
  FlatCopy(s, Api::kPfuCopyFile, kSmallFiles, kSmallBytes);
}
void BM_FlatCopy_8x4MiB_pfa_copy_file(benchmark::State& s) { FlatCopy(s, Api::kPfaCopyFile, kBigFiles, kBigBytes); }
void BM_FlatCopy_8x4MiB_CopyFileW(benchmark::State& s) { FlatCopy(s, Api::kCopyFileW, kBigFiles, kBigBytes); }
void BM_FlatCopy_8x4MiB_pfu_copy_file(benchmark::State& s) { FlatCopy(s, Api::kPfuCopyFile, kBigFiles, kBigBytes); }
BENCHMARK(BM_FlatCopy_500Small_pfa_copy_file)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(45);
BENCHMARK(BM_FlatCopy_500Small_CopyFileW)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(45);
BENCHMARK(BM_FlatCopy_500Small_pfu_copy_file)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(45);
BENCHMARK(BM_FlatCopy_8x4MiB_pfa_copy_file)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);
BENCHMARK(BM_FlatCopy_8x4MiB_CopyFileW)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);
BENCHMARK(BM_FlatCopy_8x4MiB_pfu_copy_file)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(27);

// Copies 256 MiB over a target that is there, synced, each round.
void Replace256MiB(benchmark::State& state, Api api) {
  TempDir dir("copy_bench_");
  const std::string source = dir / "source", ours = dir / "ours", peer = dir / "peer";
  {
    std::mt19937_64 rng(256);
    std::vector<uint64_t> block(1 << 17);  // 1 MiB
    const int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    for (int i = 0; fd >= 0 && i < 256; ++i) {
      for (uint64_t& v : block) v = rng();
      if (write(fd, block.data(), block.size() * 8) != (ssize_t)(block.size() * 8)) break;
    }
    if (fd >= 0) close(fd);
  }
  bool copied = copy_peer::copy_file(source, ours) && copy_peer::copy_file(source, peer);
  for (const std::string& made : {source, ours, peer}) copied = copied && sync_file(made);
  const std::string ours_source = "c:" + source, ours_target = "c:" + ours;
  const std::u16string source_w = wide(ours_source), target_w = wide(ours_target);
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          copied =
              copied && (api == Api::kCopyFileW ? CopyFileW(source_w.c_str(), target_w.c_str(), FALSE) != 0
                                                : pfu_copy_file(ours_source.c_str(), ours_target.c_str(), 0) == PF_OK);
        },
        [&] {
          copied = copied && run_program({"cp", source.c_str(), peer.c_str()}, "/dev/null", "/dev/null") == 0 &&
                   run_program({"sync", peer.c_str()}, "/dev/null", "/dev/null") == 0;
        });
  }
  rounds.Report(state, 1, {"cp_sync"});
  for (const std::string& made : {ours, peer}) copied = copied && size_of(made) == (off_t)(256u << 20);
  if (!copied) state.SkipWithError("a copy failed");
}

void BM_Replace256MiB_pfu_copy_file(benchmark::State& s) { Replace256MiB(s, Api::kPfuCopyFile); }
void BM_Replace256MiB_CopyFileW(benchmark::State& s) { Replace256MiB(s, Api::kCopyFileW); }
BENCHMARK(BM_Replace256MiB_pfu_copy_file)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_Replace256MiB_CopyFileW)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
