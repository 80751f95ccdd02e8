// pfu_fread and pfu_fgets over a 64 MiB file against stdio's fread and
// fgets on the same file, with buffers of the same size, interleaved. Each
// operation opens the file, reads it whole and closes it.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/streams/pfu_stream.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;
constexpr int32_t kBufferBytes = 8192;

// Lines of 0 to 120 letters, each ending in LF (no CR: text mode and stdio
// then deliver the same bytes).
const std::string& file_path() {
  static const std::string path = [] {
    char name[] = "/tmp/qev_pfu_stream_bench_XXXXXX";
    int fd = mkstemp(name);
    std::mt19937 rng(5);
    std::string data;
    data.reserve(kFileBytes);
    while (data.size() < kFileBytes) {
      data.append(rng() % 121, (char)('a' + rng() % 26));
      data += '\n';
    }
    data.resize(kFileBytes);
    data.back() = '\n';  // every line ends, so both sides count the last one
    if (fd < 0 || write(fd, data.data(), data.size()) != (ssize_t)data.size()) abort();
    close(fd);
    atexit([] { unlink(file_path().c_str()); });
    return std::string(name);
  }();
  return path;
}

FILE* open_stdio() {
  FILE* f = fopen(file_path().c_str(), "rb");
  if (f == nullptr) abort();
  setvbuf(f, nullptr, _IOFBF, kBufferBytes);
  return f;
}

PF_File_Ptr open_ours(int32_t mode) {
  PF_File_Ptr s = nullptr;
  if (pfu_fopen(file_path().c_str(), PFU_READ, mode, kBufferBytes, &s) != PF_OK) abort();
  return s;
}

void BM_Fread_vs_Stdio(benchmark::State& state) {
  const int32_t chunk = (int32_t)state.range(0);
  std::vector<char> buf(chunk);
  size_t ours_total = 0, peer_total = 0;
  peer_timing::Compare(
      state, 1,
      [&] {
        PF_File_Ptr s = open_ours(PFU_BINARY);
        int32_t got = 0;
        ours_total = 0;
        while (pfu_fread(s, chunk, &got, buf.data()) == PF_OK) ours_total += (size_t)got;
        pfu_fclose(&s);
      },
      [&] {
        FILE* f = open_stdio();
        size_t got;
        peer_total = 0;
        while ((got = fread(buf.data(), 1, (size_t)chunk, f)) > 0) peer_total += got;
        fclose(f);
      });
  if (ours_total != kFileBytes || peer_total != kFileBytes) state.SkipWithError("short read");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFileBytes);
}
BENCHMARK(BM_Fread_vs_Stdio)->Arg(16)->Arg(1024)->Arg(65536)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_Fgets_vs_Stdio(benchmark::State& state) {
  const int32_t mode = (int32_t)state.range(0);
  char line[256];
  size_t ours_lines = 0, peer_lines = 0;
  peer_timing::Compare(
      state, 1,
      [&] {
        PF_File_Ptr s = open_ours(mode);
        ours_lines = 0;
        while (pfu_fgets(s, line, sizeof line) == PF_OK) ++ours_lines;
        pfu_fclose(&s);
      },
      [&] {
        FILE* f = open_stdio();
        peer_lines = 0;
        while (fgets(line, sizeof line, f) != nullptr) ++peer_lines;
        fclose(f);
      });
  if (ours_lines != peer_lines) state.SkipWithError("line counts differ");
  state.counters["lines"] = (double)peer_lines;
}
// Arg: 2 binary, 1 text (which must look at every byte for CR).
BENCHMARK(BM_Fgets_vs_Stdio)->Arg(PFU_BINARY)->Arg(PFU_TEXT)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
