// The writer's entry points: the first piece picks the variant, later
// pieces may restart the dictionary after a ratio drop, and the end of the
// stream writes the codes still held.
#include <string.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/lzw_write_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

using namespace lzw_write;

namespace {

// Inputs under this size go to the small variant's table.
constexpr int32_t kSmallInput = 128000;
// A restart waits for a piece longer than this.
constexpr int32_t kRestartPiece = 64000;

// Ends the run in the output: the codes held, the pending code, the clear
// code, and zero codes up to the end of the clear's 16-bit group.
uint8_t* put_clear(Lzw_compress_state* s, uint8_t* at) {
  at = put_held16(s, at);
  at = put16(s, s->pending, at);
  at = put16(s, kClear, at);
  while (s->position16 != 0) at = put16(s, 0, at);
  return at;
}

// Once the dictionary is full, a piece that compresses worse than the best
// seen (or expands) asks for a restart. A piece that wrote nothing has no
// ratio and changes nothing.
void check_ratio(Lzw_compress_state* s, int32_t len, int32_t written) {
  if (!s->block_mode || s->next_code != kFull || written <= 0) return;
  const int32_t ratio = len / written;
  if (ratio < s->best_ratio || ratio == 0)
    s->reset = 1;
  else
    s->best_ratio = ratio;
}

}  // namespace

extern "C" int32_t compress_buffer(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len,
                                   int32_t mode) {
  if (len <= 0 || out == nullptr || *out == nullptr || in == nullptr || state == nullptr) return 0;
  Lzw_compress_state* s = *state;
  if (s == nullptr && len < kSmallInput) return compress_buffer_small(out, in, state, len);
  if (s != nullptr && s->variant == 0) return compress_buffer_small(out, in, state, len);
  uint8_t* at = *out;
  const uint8_t* from = in;
  if (s == nullptr) {
    if (!compress_init(state, in, len, mode)) return 0;
    s = *state;
    at = put_header(at, s->block_mode);
    s->pending = in[0];
    from = in + 1;
  } else if (s->reset && len > kRestartPiece) {
    s->reset = 0;
    at = put_clear(s, at);
    compress_init(state, in, len, mode);
    s->pending = in[0];
    from = in + 1;
  }
  at = run_variant(s, from, in + len, at);
  const int32_t written = static_cast<int32_t>(at - *out);
  check_ratio(s, len, written);
  return written;
}

extern "C" int32_t compress_buffer_finish(uint8_t** out, Lzw_compress_state** state) {
  if (state == nullptr || *state == nullptr) return 0;
  Lzw_compress_state* s = *state;
  int32_t written = 0;
  if (out != nullptr && *out != nullptr) {
    uint8_t* at = *out;
    s->group[s->group_count++] = static_cast<uint16_t>(s->pending);
    if (s->group_count == 8) {
      at = put_group(s, at);
    } else {
      // A last group shorter than eight codes keeps only the bytes its
      // codes need, unless the width would have grown after it.
      const int32_t n = s->group_count;
      at = put_group(s, at);
      if (!s->grow) at -= (8 - n) * s->code_width / 8;
    }
    written = static_cast<int32_t>(at - *out);
  }
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->slots));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->hash_codes));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->hash_keys));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->small_keys));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&s->small_codes));
  memmgr_freemem_and_null(reinterpret_cast<void**>(state));
  return written;
}
