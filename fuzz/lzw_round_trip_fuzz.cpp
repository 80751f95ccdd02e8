// Fuzz target of the compress-format writer and reader together.
//
// Input: a mode byte (bits 0-1 the mode, bit 2 the small variant's entry,
// bits 3-4 a length factor), a mask byte, four 24-bit piece sizes for the
// writer and four 16-bit ones for the reader, then the data. The data is
// stretched to 0, 128000, 300000 or 600000 bytes (when longer than itself)
// by repeating it with pseudo-random bits under the mask, so that inputs
// reach the large variant, the full dictionary and restarts.
//
// Checked: each piece's output fits 2 * len + 256 bytes (exactly sized
// buffers) and the end at most 16; the reader gives the data back in the
// reader's pieces, with no error.
#include <string.h>

#include <random>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const uint8_t mask = input.byte();
  size_t write_sizes[4], read_sizes[4];
  for (size_t& s : write_sizes) s = (input.u16() | static_cast<size_t>(input.byte()) << 16) % 200000 + 1;
  for (size_t& s : read_sizes) s = input.u16() % 0x20000 + 1;
  const std::string seed = input.rest();
  if (seed.empty()) return 0;
  static const size_t kLengths[4] = {0, 128000, 300000, 600000};
  const size_t length = std::max(seed.size(), kLengths[(flags >> 3) & 3]);
  std::vector<uint8_t> plain(length);
  std::minstd_rand rng(static_cast<uint32_t>(seed.size()) * 2654435761u ^ mask);
  for (size_t i = 0; i < length; i++)
    plain[i] = static_cast<uint8_t>(seed[i % seed.size()] ^ (i < seed.size() ? 0 : (rng() & mask)));

  const int32_t mode = flags & 3;
  const bool small = (flags & 4) != 0;
  std::vector<uint8_t> stream;
  Lzw_compress_state* cstate = nullptr;
  size_t at = 0;
  for (size_t k = 0; at < length; k++) {
    const size_t len = std::min(write_sizes[k % 4], length - at);
    auto buffer = qev_fuzz::exact<uint8_t>(2 * len + 256);
    uint8_t* out = buffer.get();
    const int32_t n = small ? compress_buffer_small(&out, plain.data() + at, &cstate, static_cast<int32_t>(len))
                            : compress_buffer(&out, plain.data() + at, &cstate, static_cast<int32_t>(len), mode);
    if (n < 0 || static_cast<size_t>(n) > 2 * len + 256) fail("compress_buffer: result");
    stream.insert(stream.end(), out, out + n);
    at += len;
  }
  {
    auto buffer = qev_fuzz::exact<uint8_t>(16);
    uint8_t* out = buffer.get();
    const int32_t n = compress_buffer_finish(&out, &cstate);
    if (n < 0 || n > 16 || cstate != nullptr) fail("compress_buffer_finish: result");
    stream.insert(stream.end(), out, out + n);
  }

  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 0x1000, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  std::vector<uint8_t> back;
  at = 0;
  for (size_t k = 0; at < stream.size(); k++) {
    // The first piece holds the header.
    const size_t len = std::min(std::max(read_sizes[k % 4], k == 0 ? size_t{3} : size_t{1}), stream.size() - at);
    auto piece = qev_fuzz::exact<uint8_t>(len);
    memcpy(piece.get(), stream.data() + at, len);
    const int32_t n = uncompress_buffer(piece.get(), static_cast<int32_t>(len), &out, &state, &ptrs, &work,
                                        uncompress_output_size, uncompress_grow_output, nullptr, nullptr);
    if (n < 0) fail("uncompress_buffer: our own stream refused");
    back.insert(back.end(), out, out + n);
    at += len;
  }
  const int32_t n =
      uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr);
  if (n < 0) fail("uncompress_buffer_finish: our own stream refused");
  back.insert(back.end(), out, out + n);
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
  if (back != plain) fail("round trip: bytes differ");
  return 0;
}
