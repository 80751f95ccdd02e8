// Fuzz target of the compress-format reader on arbitrary streams.
//
// Input: a count byte (pieces: its low 3 bits; bit 3: start from a valid
// stream; bit 4: a plain writer's stream), that many 16-bit piece sizes,
// then the stream. With bit 3, a 32-bit length follows the sizes, and the
// stream is that much of a valid stream of 300000 random bytes (16-bit
// codes, a full dictionary, clears) followed by the rest of the input, so
// that corrupt codes reach every width. With bit 4 (and not 3), a byte
// follows the sizes (largest width 9 + its low 3 bits, bit 7 block mode,
// bits 3-6 an alphabet of 2^(bits 3-6 mod 9) byte values), a 16-bit count
// of misses after each fill before a clear (0 none) and a 32-bit length;
// the stream is the plain writer's of the rest of the input followed by
// that many (mod 200000) pseudo-random bytes of the alphabet, enough to
// fill the dictionary of every width. Each piece is an exactly sized heap
// copy; the output buffer starts at 16 bytes, so the grow callback runs.
//
// Checked: every result is -1 or the bytes written, never more than the
// buffer holds; after a -1 every later call of the stream gives -1; the end
// operation frees the state and gives back the work area. A plain writer's
// stream decodes to its bytes through the plain reader and through ours;
// one that the plain writer says no reader takes (a code 0 past a full
// 9-bit dictionary without block mode) is refused by both.
#include <string.h>

#include <memory>
#include <random>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/tests/lzw_plain_codec.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"

using qev_fuzz::fail;

namespace {

// Our writer's stream of random bytes in pieces of 0x20000, mode 2.
const std::string& valid_stream() {
  static const std::string stream = [] {
    std::minstd_rand rng(1);
    std::vector<uint8_t> plain(300000);
    for (uint8_t& b : plain) b = static_cast<uint8_t>(rng() >> 8);
    std::string out;
    std::vector<uint8_t> buffer(2 * 0x20000 + 256);
    Lzw_compress_state* state = nullptr;
    for (size_t at = 0; at < plain.size(); at += 0x20000) {
      uint8_t* p = buffer.data();
      const int32_t len = static_cast<int32_t>(std::min<size_t>(0x20000, plain.size() - at));
      const int32_t n = compress_buffer(&p, plain.data() + at, &state, len, 2);
      out.append(reinterpret_cast<const char*>(p), n);
    }
    uint8_t* p = buffer.data();
    const int32_t n = compress_buffer_finish(&p, &state);
    out.append(reinterpret_cast<const char*>(p), n);
    return out;
  }();
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const int pieces = flags & 7;
  std::vector<size_t> sizes;
  for (int i = 0; i < pieces; i++) sizes.push_back(input.u16() % 64 + 1);
  std::string stream, plain;
  const bool plain_written = (flags & 0x18) == 0x10;
  bool readable = true;
  if (flags & 8) {
    const std::string& valid = valid_stream();
    stream = valid.substr(0, input.u32() % (valid.size() + 1));
  }
  if (plain_written) {
    // A first piece without the whole header would be refused.
    if (!sizes.empty() && sizes[0] < 3) sizes[0] = 3;
    const uint8_t shape = input.byte();
    const uint32_t clear_after = input.u16();
    const uint32_t extra = input.u32() % 200000;
    plain = input.rest();
    std::minstd_rand rng(extra + clear_after);
    const uint32_t alphabet = 1u << ((shape >> 3 & 15) % 9);
    for (uint32_t i = 0; i < extra; i++) plain.push_back(static_cast<char>(rng() % alphabet));
    stream = lzw_plain::encode(plain, 9 + (shape & 7), (shape & 0x80) != 0, clear_after, &readable);
    std::string back;
    const bool read = lzw_plain::decode(stream, &back);
    if (read != readable || (read && back != plain)) fail("plain reader: the plain writer's stream");
  } else {
    stream += input.rest();
  }
  std::string got;

  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 16, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  bool failed = false;
  auto check = [&](int32_t n) {
    if (n < -1) fail("uncompress_buffer: result below -1");
    if (n > uncompress_output_size(out, nullptr)) fail("uncompress_buffer: more bytes than the buffer holds");
    if (failed && n != -1) fail("uncompress_buffer: a call after an error did not give -1");
    // A refused first piece leaves no stream: the next piece starts one.
    if (n == -1 && state != nullptr) failed = true;
  };
  size_t at = 0;
  for (size_t k = 0; at < stream.size(); k++) {
    const size_t len = k < sizes.size() ? std::min(sizes[k], stream.size() - at) : stream.size() - at;
    auto piece = qev_fuzz::exact<uint8_t>(len);
    memcpy(piece.get(), stream.data() + at, len);
    const int32_t n = uncompress_buffer(piece.get(), static_cast<int32_t>(len), &out, &state, &ptrs, &work,
                                        uncompress_output_size, uncompress_grow_output, nullptr, nullptr);
    if (state == nullptr && n != -1) fail("uncompress_buffer: no state after a first piece taken");
    check(n);
    if (n > 0) got.append(reinterpret_cast<const char*>(out), n);
    at += len;
  }
  const int32_t n =
      uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr);
  if (n < -1 || n > uncompress_output_size(out, nullptr)) fail("uncompress_buffer_finish: result");
  if (state != nullptr || work != nullptr) fail("uncompress_buffer_finish: state or work area kept");
  if (n > 0) got.append(reinterpret_cast<const char*>(out), n);
  if (plain_written && readable && (failed || n < 0 || got != plain))
    fail("uncompress_buffer: a plain writer's stream read wrong");
  if (plain_written && !readable && !failed && n >= 0) fail("uncompress_buffer: a stream no reader takes was taken");
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
  return 0;
}
