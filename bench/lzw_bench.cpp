// The compress format against the classic program: compress_buffer over a
// 32 MiB text in pieces of 0x20000 (mode 2, as the compressing copy runs
// it) against `compress -c`, and uncompress_buffer over the program's own
// stream of that text against `compress -dc`. Both sides write their output
// to /dev/null; the program's time includes its start, which is small next
// to 32 MiB. Counters: ours_ns and peer_ns per input byte, ratio = ours /
// peer (bench/peer_timing.h).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/program_peer.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

using namespace peer_timing;
using namespace program_peer;
constexpr size_t kPiece = 0x20000;

// write may take fewer bytes than asked, so the loop advances past what was taken until nothing is
// left. An error or a zero return ends it quietly, with the rest dropped.
void write_all(int fd, const uint8_t* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, bytes, n);
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

void BM_Compress_vs_Program(benchmark::State& state) {
  const Bytes corpus = text_corpus();
  const TempFile source(corpus);
  const int sink = open("/dev/null", O_WRONLY);
  // Room for 2 * 131072 + 256 = 262400 bytes. A code of the compress format has at most 16 bits
  // and stands for at least one byte, so a piece that does not shrink can come to twice its size.
  std::vector<uint8_t> buffer(2 * kPiece + 256);
  Compare(
      state, static_cast<double>(kCorpus),
      [&] {
        // The state starts null in each round and is handed on from piece to piece, so that all
        // pieces form one stream.
        Lzw_compress_state* s = nullptr;
        uint8_t* out = buffer.data();
        for (size_t at = 0; at < corpus.size(); at += kPiece) {
          const size_t len = std::min(kPiece, corpus.size() - at);
          const int32_t n = compress_buffer(&out, corpus.data() + at, &s, static_cast<int32_t>(len), 2);
          write_all(sink, out, static_cast<size_t>(n));
        }
        write_all(sink, out, static_cast<size_t>(compress_buffer_finish(&out, &s)));
      },
      [&] {
        const int status = run_program({"compress", "-c", "-f"}, source.path, "/dev/null");
        // compress exits with 2 when its output did not shrink, which is still a finished run.
        if (status != 0 && status != 2) state.SkipWithError("compress failed");
      });
  close(sink);
}
// Real time, because the peer works in a child process whose processor time this thread's clock
// does not count.
BENCHMARK(BM_Compress_vs_Program)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Uncompress_vs_Program(benchmark::State& state) {
  const Bytes corpus = text_corpus();
  const TempFile source(corpus);
  char stream_name[] = "/tmp/lzw_bench_stream_XXXXXX";
  // Only the name is needed: the program fills the file and fopen reads it back.
  close(mkstemp(stream_name));
  run_program({"compress", "-c", "-f"}, source.path, stream_name);
  FILE* f = fopen(stream_name, "rb");
  Bytes stream;
  // c is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = fgetc(f)) != EOF;) stream.push_back(static_cast<uint8_t>(c));
  fclose(f);
  const int sink = open("/dev/null", O_WRONLY);
  Compare(
      state, static_cast<double>(kCorpus),
      [&] {
        // The first buffer comes from the function that is also passed below to grow it. Being
        // inside the round, its allocation is part of our time.
        auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 0x180000, nullptr, nullptr));
        auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
        uint8_t* work = nullptr;
        Lzw_uncompress_state* s = nullptr;
        for (size_t at = 0; at < stream.size(); at += kPiece) {
          const size_t len = std::min(kPiece, stream.size() - at);
          const int32_t n = uncompress_buffer(stream.data() + at, static_cast<int32_t>(len), &out, &s, &ptrs, &work,
                                              uncompress_output_size, uncompress_grow_output, nullptr, nullptr);
          // A count of zero or less must not reach the cast, which would turn a negative one into
          // a huge size.
          if (n > 0) write_all(sink, out, static_cast<size_t>(n));
        }
        const int32_t n =
            uncompress_buffer_finish(&out, &s, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr);
        if (n > 0) write_all(sink, out, static_cast<size_t>(n));
        // Only after the last write, which still reads from out.
        uncompress_free_output(&out);
        memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
      },
      [&] {
        if (run_program({"compress", "-dc"}, stream_name, "/dev/null") != 0) state.SkipWithError("compress -dc failed");
      });
  close(sink);
  // Not before Compare returns, since each peer run opens the stream by name.
  unlink(stream_name);
}
BENCHMARK(BM_Uncompress_vs_Program)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
