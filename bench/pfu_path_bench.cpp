// The portable file operations against programs doing the same work, in
// the same rounds (bench/peer_timing.h):
// - pfu_walk_tree over a tree of 20,000 files (200 directories), which
//   reads every entry's status, against Python's os.walk (names only, as
//   it walks), a recursive os.scandir asking each entry's status as ours
//   does, and `find -printf '%s'` (a status per entry). The Python peers
//   run in one child started before the timing that walks whenever it is
//   asked on a pipe, so its start-up is not timed; `find` is started for
//   each walk (its start-up is a millisecond or two).
// - pfu_copy_file of 256 MiB against `cp` of the same file to another
//   target, and against a loop of plain 512-byte read and write calls
//   (ours copies in pieces of that size).
// Counters: ours_ns and <peer>_ns per walk or copy, ratio_<peer> = ours /
// peer; entries = what each walk saw (all agree, or the run fails).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace peer_timing;
namespace fs = std::filesystem;

// A scratch directory, removed at the end.
struct Scratch {
  TempDir dir{"pfu_bench_"};
  const std::string path = dir.path();
};

const char kPythonWalker[] =
    "import os, sys\n"
    "top = sys.argv[1]\n"
    "def scan(path):\n"
    "    n = 0\n"
    "    with os.scandir(path) as it:\n"
    "        for e in it:\n"
    "            e.stat(follow_symlinks=False)\n"
    "            n += 1\n"
    "            if e.is_dir(follow_symlinks=False): n += scan(e.path)\n"
    "    return n\n"
    "for line in sys.stdin:\n"
    "    if line.startswith('walk'):\n"
    "        n = 0\n"
    "        for root, dirs, files in os.walk(top): n += len(dirs) + len(files)\n"
    "    else:\n"
    "        n = scan(top)\n"
    "    print(n + 1, flush=True)\n";  // the top counts as one, as in ours

// Copies source to target with read and write calls of 512 bytes; false
// when a call fails.
bool copy_in_512_byte_pieces(const std::string& source, const std::string& target) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  char piece[512];
  for (ssize_t got; ok && (got = read(in, piece, sizeof piece)) != 0;)
    ok = got > 0 && write(out, piece, (size_t)got) == got;
  if (in >= 0) close(in);
  if (out >= 0) ok = close(out) == 0 && ok;
  return ok;
}

int32_t count_entry(void* user, const char*, PF_Stat*, int32_t) {
  ++*static_cast<long*>(user);
  return 0;
}

void BM_WalkTree_20000Files(benchmark::State& state) {
  Scratch scratch;
  const std::string top = scratch.path + "/t";
  for (int d = 0; d < 200; ++d) {
    const std::string sub = top + "/d" + std::to_string(d / 20) + "/s" + std::to_string(d);
    fs::create_directories(sub);
    for (int f = 0; f < 100; ++f) std::ofstream(sub + "/file" + std::to_string(f) + ".dat") << "x";
  }
  const std::string ours_top = "c:" + top;
  Child python({"python3", "-c", kPythonWalker, top});
  long ours = 0, walked = 0, scanned = 0, found = 0;
  bool agree = true;
  Rounds<4> rounds(state);
  for (auto _ : state) {
    ours = 0;
    rounds.Run([&] { pfu_walk_tree(ours_top.c_str(), count_entry, &ours); }, [&] { walked = python.Ask("walk\n"); },
               [&] { scanned = python.Ask("scandir\n"); },
               [&] {
                 found = Child({"find", top, "-printf", "%s\n"}).CountLinesAndWait();
               });
    agree = agree && ours == walked && ours == scanned && ours == found;
  }
  rounds.Report(state, 1, {"os_walk", "os_scandir", "find"});
  state.counters["entries"] = (double)ours;
  if (!agree || ours != 20000 + 200 + 10 + 1) state.SkipWithError("the walks saw different trees");
}
BENCHMARK(BM_WalkTree_20000Files)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_CopyFile_256MiB(benchmark::State& state) {
  Scratch scratch;
  const std::string source = scratch.path + "/source";
  {
    std::mt19937_64 rng(256);
    std::vector<uint64_t> block(1 << 17);  // 1 MiB
    std::ofstream out(source, std::ios::binary);
    for (int i = 0; i < 256; ++i) {
      for (uint64_t& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()), (std::streamsize)(block.size() * 8));
    }
  }
  const std::string ours_source = "c:" + source, ours_target = "c:" + scratch.path + "/ours";
  const std::string peer_target = scratch.path + "/peer", loop_target = scratch.path + "/loop";
  bool copied = true;
  Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run([&] { copied = copied && pfu_copy_file(ours_source.c_str(), ours_target.c_str(), 0) == PF_OK; },
               [&] {
                 Child({"cp", source, peer_target}).CountLinesAndWait();
               },
               [&] { copied = copied && copy_in_512_byte_pieces(source, loop_target); });
  }
  rounds.Report(state, 1, {"cp", "rw512"});
  for (const std::string& target : {scratch.path + "/ours", peer_target, loop_target})
    copied = copied && fs::file_size(target) == (256u << 20);
  if (!copied) state.SkipWithError("a copy failed");
}
BENCHMARK(BM_CopyFile_256MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
