// Helpers of the compress-format tests: the corpora, our writer and reader
// driven piece by piece with exactly sized buffers, and the peer programs
// run on files.
#pragma once
#include <stdint.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "tests/support/temp_dir.h"

namespace lzw_test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Text of words from a small vocabulary, in lines.
inline Bytes words_corpus(size_t size, uint32_t seed = 7) {
  static const char* const kWords[] = {"part",  "screw", "washer", "nut",    "M8",     "length", "0.25",  "DIN",
                                       "bolt",  "head",  "thread", "family", "table",  "inst",   "GB/T",  "5782",
                                       "steel", "grade", "8.8",    "zinc",   "plated", "hex",    "socket"};
  std::mt19937 rng(seed);
  Bytes out;
  out.reserve(size + 16);
  while (out.size() < size) {
    const char* w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    out.insert(out.end(), w, w + strlen(w));
    out.push_back(rng() % 9 == 0 ? '\n' : ' ');
  }
  out.resize(size);
  return out;
}

inline Bytes random_corpus(size_t size, uint32_t seed = 11) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Words, random stretches and runs of one byte in turn.
inline Bytes mixed_corpus(size_t size, uint32_t seed = 13) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const size_t n = 1000 + rng() % 60000;
    Bytes part;
    switch (rng() % 3) {
      case 0: part = words_corpus(n, rng()); break;
      case 1: part = random_corpus(n, rng()); break;
      default: part.assign(n, static_cast<uint8_t>(rng())); break;
    }
    out.insert(out.end(), part.begin(), part.end());
  }
  out.resize(size);
  return out;
}

// Cuts [0, n) into pieces of the given sizes, the last size repeating.
inline std::vector<size_t> piece_sizes(size_t n, const std::vector<size_t>& sizes) {
  std::vector<size_t> out;
  size_t k = 0;
  for (size_t at = 0; at < n;) {
    const size_t take = std::min(sizes[std::min(k++, sizes.size() - 1)], n - at);
    out.push_back(take);
    at += take;
  }
  return out;
}

enum class Writer { Auto, Small };

// Our writer over the pieces; each piece gets a buffer of exactly
// 2 * len + 256 bytes and the end one of 16, so that any write past the
// bound is caught.
inline Bytes compress_pieces(const Bytes& in, const std::vector<size_t>& sizes, int32_t mode,
                             Writer writer = Writer::Auto) {
  Bytes stream;
  Lzw_compress_state* state = nullptr;
  size_t at = 0;
  for (size_t len : piece_sizes(in.size(), sizes)) {
    auto* buffer = static_cast<uint8_t*>(malloc(2 * len + 256));
    const int32_t n = writer == Writer::Small
                          ? compress_buffer_small(&buffer, in.data() + at, &state, static_cast<int32_t>(len))
                          : compress_buffer(&buffer, in.data() + at, &state, static_cast<int32_t>(len), mode);
    EXPECT_GE(n, 0);
    EXPECT_LE(static_cast<size_t>(n), 2 * len + 256);
    stream.insert(stream.end(), buffer, buffer + n);
    free(buffer);
    at += len;
  }
  auto* end = static_cast<uint8_t*>(malloc(16));
  const int32_t n = compress_buffer_finish(&end, &state);
  EXPECT_LE(n, 16);
  EXPECT_EQ(state, nullptr);
  stream.insert(stream.end(), end, end + n);
  free(end);
  return stream;
}

struct Decoded {
  Bytes bytes;
  bool ok = true;
  std::vector<int32_t> results;  // of each call, the end operation's last
};

// Sees the reader's state after each call of a piece.
using StateWatch = std::function<void(const Lzw_uncompress_state&)>;

// Our reader as the decompressing copy drives it, over pieces of the
// stream; every call's bytes are appended.
inline Decoded uncompress_pieces(const Bytes& stream, const std::vector<size_t>& sizes,
                                 const StateWatch& watch = nullptr) {
  Decoded d;
  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 0x180000, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  size_t at = 0;
  for (size_t len : piece_sizes(stream.size(), sizes)) {
    const int32_t n = uncompress_buffer(stream.data() + at, static_cast<int32_t>(len), &out, &state, &ptrs, &work,
                                        uncompress_output_size, uncompress_grow_output, nullptr, nullptr);
    d.results.push_back(n);
    if (n < 0) d.ok = false;
    if (n > 0) d.bytes.insert(d.bytes.end(), out, out + n);
    if (watch && state != nullptr) watch(*state);
    at += len;
  }
  const int32_t n =
      uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr);
  d.results.push_back(n);
  if (n < 0) d.ok = false;
  if (n > 0) d.bytes.insert(d.bytes.end(), out, out + n);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(work, nullptr);
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
  return d;
}

inline void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline Bytes read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  Bytes bytes(f ? static_cast<size_t>(f.tellg()) : 0);
  f.seekg(0);
  f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct PeerRun {
  int status = -1;
  Bytes out;
};

// Runs a peer program ("compress -dc", "gzip -dc" ...) with the bytes on
// its standard input. A peer that is missing fails the test: the shell
// gives status 127.
inline PeerRun run_peer(const std::string& command, const Bytes& input) {
  TempDir dir;
  const std::string in = dir.path() + "/in", out = dir.path() + "/out";
  write_file(in, input);
  const std::string line = command + " <" + in + " >" + out + " 2>/dev/null";
  const int raw = system(line.c_str());
  PeerRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  EXPECT_NE(run.status, 127) << "peer missing: " << command;
  run.out = read_file(out);
  return run;
}

// compress -c output of the bytes; status 2 only says there was no saving.
inline Bytes peer_compress(const Bytes& input, const std::string& options = "") {
  PeerRun run = run_peer("compress -c -f " + options, input);
  EXPECT_TRUE(run.status == 0 || run.status == 2) << "compress status " << run.status;
  return run.out;
}

}  // namespace lzw_test
