// The copies through coders between handles against peers, file to file on
// a 32 MiB text: pfa_compress_file against `compress -c`,
// pfa_uncompress_file of the program's own stream against `compress -dc`,
// and pfa_and_copy with a 32-byte key against nettle's Twofish in
// electronic code book mode over the same chunks, read from and written to
// files with the C library. Counters: ours_ns and peer_ns per input byte,
// ratio = ours / peer (bench/peer_timing.h).
#include <benchmark/benchmark.h>
#include <nettle/twofish.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/program_peer.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_coders.h"

namespace {

using namespace peer_timing;
using namespace program_peer;

const char kKey[] = "a 32-byte key for the bench run.";

// Opens both files by name, runs the copy, closes both; its status.
template <class Copy>
int32_t copy_files(const std::string& from, const std::string& to, Copy copy) {
  pfa* source = pfa_open_name(from.c_str(), "rb", 0);
  pfa* target = pfa_open_name(to.c_str(), "wb", 0);
  const int32_t status = source != nullptr && target != nullptr ? copy(source, target) : -1;
  pfa_dispose(&source);
  pfa_dispose(&target);
  return status;
}

std::string scratch_name() {
  char name[] = "/tmp/pfa_coder_bench_XXXXXX";
  close(mkstemp(name));
  return name;
}

void BM_CompressFile_vs_Program(benchmark::State& state) {
  const TempFile source(text_corpus());
  const std::string out = scratch_name();
  Compare(
      state, static_cast<double>(kCorpus),
      [&] {
        if (copy_files(source.path, out, pfa_compress_file) != 0) state.SkipWithError("pfa_compress_file failed");
      },
      [&] {
        const int status = run_program({"compress", "-c", "-f"}, source.path, out.c_str());
        if (status != 0 && status != 2) state.SkipWithError("compress failed");
      });
  unlink(out.c_str());
}
BENCHMARK(BM_CompressFile_vs_Program)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UncompressFile_vs_Program(benchmark::State& state) {
  const TempFile source(text_corpus());
  const std::string stream = scratch_name(), out = scratch_name();
  run_program({"compress", "-c", "-f"}, source.path, stream.c_str());
  Compare(
      state, static_cast<double>(kCorpus),
      [&] {
        if (copy_files(stream, out, [](pfa* s, pfa* t) { return pfa_uncompress_file(s, t, -1); }) != 0)
          state.SkipWithError("pfa_uncompress_file failed");
      },
      [&] {
        if (run_program({"compress", "-dc"}, stream, out.c_str()) != 0) state.SkipWithError("compress -dc failed");
      });
  unlink(stream.c_str());
  unlink(out.c_str());
}
BENCHMARK(BM_UncompressFile_vs_Program)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AndCopy_vs_Nettle(benchmark::State& state) {
  const TempFile source(text_corpus());
  const std::string out = scratch_name();
  twofish_ctx ctx;
  twofish_set_key(&ctx, 32, reinterpret_cast<const uint8_t*>(kKey));
  std::vector<uint8_t> chunk(0x4000);
  Compare(
      state, static_cast<double>(kCorpus),
      [&] {
        if (copy_files(source.path, out, [](pfa* s, pfa* t) { return pfa_and_copy(s, t, kKey, 32, 0); }) != 0)
          state.SkipWithError("pfa_and_copy failed");
      },
      [&] {
        FILE* from = fopen(source.path.c_str(), "rb");
        FILE* to = fopen(out.c_str(), "wb");
        for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), from)) > 0;) {
          const size_t whole = n / TWOFISH_BLOCK_SIZE * TWOFISH_BLOCK_SIZE;
          twofish_encrypt(&ctx, whole, chunk.data(), chunk.data());
          fwrite(chunk.data(), 1, n, to);
        }
        fclose(from);
        fclose(to);
      });
  unlink(out.c_str());
}
BENCHMARK(BM_AndCopy_vs_Nettle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
