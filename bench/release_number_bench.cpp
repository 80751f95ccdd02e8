// The release-number scan of a 64 MiB program file whose marker sits near
// its end, against Python reading the same file and finding the marker with
// bytes.find, in the same rounds (bench/peer_timing.h). The Python child is
// started before the timing and scans whenever it is asked on a pipe.
// Counters: ours_ns and peer_ns per scan, ratio = ours / peer.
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
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace peer_timing;

const char kPythonFinder[] =
    "import sys\n"
    "for line in sys.stdin:\n"
    "    data = open(sys.argv[1], 'rb').read()\n"
    "    at = data.find(b'ZIV/*RLSE')\n"
    "    print(float(data[at + 9:at + 13]) if at >= 0 else 17.0, flush=True)\n";

void BM_ReleaseNumber_64MiB(benchmark::State& state) {
  TempDir scratch("release_bench_");
  if (scratch.path().empty()) abort();
  const std::string file = scratch / "program.bin";
  {
    // Random bytes, with the marker's letters salted in, and the marker
    // itself 1 KiB before the end.
    std::mt19937_64 rng(64);
    std::string bytes(64u << 20, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() % 7 == 0 ? "ZIV/*RLSE"[rng() % 9] : rng());
    bytes.replace(bytes.size() - 1024, 13, "ZIV/*RLSE31.5");
    std::ofstream(file, std::ios::binary) << bytes;
  }
  const std::string ours_file = "c:" + file;
  Child python({"python3", "-c", kPythonFinder, file});
  double ours = 0, peer = 0;
  Compare(
      state, 1, [&] { ours = pro_get_release_number(ours_file.c_str()); }, [&] { peer = python.AskReal("scan\n"); });
  if (ours != 31.5 || peer != 31.5) state.SkipWithError("the scans disagree");
}
BENCHMARK(BM_ReleaseNumber_64MiB)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
