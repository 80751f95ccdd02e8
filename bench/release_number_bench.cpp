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
#include "runtime/platform/hostinfo/pro_host_info.h"

extern char** environ;

namespace {

using namespace peer_timing;

const char kPythonFinder[] =
    "import sys\n"
    "for line in sys.stdin:\n"
    "    data = open(sys.argv[1], 'rb').read()\n"
    "    at = data.find(b'ZIV/*RLSE')\n"
    "    print(float(data[at + 9:at + 13]) if at >= 0 else 17.0, flush=True)\n";

// Python with the finder, its standard input and output on pipes.
struct Finder {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;
  explicit Finder(const std::string& file) {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string words[] = {"python3", "-c", kPythonFinder, file};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
    if (posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ) != 0) abort();
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in = fdopen(to_child[1], "w");
    out = fdopen(from_child[0], "r");
  }
  double Ask() {
    fputs("scan\n", in);
    fflush(in);
    double answer = -1;
    if (fscanf(out, "%lf", &answer) != 1) abort();
    return answer;
  }
  ~Finder() {
    fclose(in);
    fclose(out);
    int status;
    waitpid(pid, &status, 0);
  }
};

void BM_ReleaseNumber_64MiB(benchmark::State& state) {
  char dir[] = "/tmp/release_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) abort();
  const std::string file = std::string(dir) + "/program.bin";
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
  Finder python(file);
  double ours = 0, peer = 0;
  Compare(
      state, 1, [&] { ours = pro_get_release_number(ours_file.c_str()); }, [&] { peer = python.Ask(); });
  std::filesystem::remove_all(dir);
  if (ours != 31.5 || peer != 31.5) state.SkipWithError("the scans disagree");
}
BENCHMARK(BM_ReleaseNumber_64MiB)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
