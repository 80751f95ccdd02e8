// The repair of a damaged model file against Python: header_convert_names
// over a 64 MiB file whose header and data lines end in CR LF, writing the
// next version, against a Python child (started before the timing) that
// reads the file, replaces every CR LF by LF and writes the result. Both
// write a file of the same bytes. Counters: ours_ns and peer_ns per input
// byte, ratio = ours / peer (bench/peer_timing.h).
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>

#include "bench/peer_timing.h"
#include "bench/piped_child.h"
#include "runtime/fileutil/files/header_check.h"

namespace {

using namespace peer_timing;

constexpr size_t kSize = 64u << 20;

// Lines of part data ending in CR LF behind a damaged header.
std::string damaged_model() {
  std::string text = "#UGC:2 PART 1600 1 2 3 4 5 2001380 2001\r\n#Zoz/AZADIVAD header\r\n";
  std::mt19937 rng(109);
  text.reserve(kSize + 64);
  while (text.size() < kSize) {
    text += std::to_string(rng() % 100000) + " 0." + std::to_string(rng() % 1000000) + " part_" +
            std::to_string(rng() % 997);
    text += rng() % 50 == 0 ? "\r" : "\r\n";
  }
  text.resize(kSize);
  return text;
}

void BM_HeaderRepair_vs_PythonReplace(benchmark::State& state) {
  char dir_template[] = "/tmp/header_bench_XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string source = dir + "/model.prt.1", ours_out = dir + "/model.prt.2", peer_out = dir + "/peer.prt";
  {
    const std::string text = damaged_model();
    FILE* f = fopen(source.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  const std::string name = "c:" + source;
  const std::string script =
      "import sys\n"
      "for line in sys.stdin:\n"
      "    d = open('" +
      source +
      "', 'rb').read()\n"
      "    open('" +
      peer_out +
      "', 'wb').write(d.replace(b'\\r\\n', b'\\n'))\n"
      "    print(len(d), flush=True)\n";
  Child python({"python3", "-c", script});
  Compare(
      state, static_cast<double>(kSize),
      [&] {
        int32_t status = -1;
        if (header_convert_names(name.c_str(), name.c_str(), &status, nullptr) != 1 || status != 0)
          state.SkipWithError("repair failed");
        unlink(ours_out.c_str());
      },
      [&] {
        if (python.Ask("go\n") != static_cast<long>(kSize)) state.SkipWithError("python failed");
      });
  python.CountLinesAndWait();
  unlink(peer_out.c_str());
  unlink(source.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_HeaderRepair_vs_PythonReplace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
