// The writer's small variant: one table of 69001 entries, no block mode,
// one dictionary to the end of the stream.
#include <string.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/lzw_write_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

using namespace lzw_write;

namespace {

Lzw_compress_state* make_small_state() {
  auto* s = static_cast<Lzw_compress_state*>(memmgr_getmem(sizeof(Lzw_compress_state)));
  if (s == nullptr) return nullptr;
  s->small_keys = static_cast<int32_t*>(memmgr_getmem(kSmallSize * sizeof(int32_t)));
  s->small_codes = static_cast<uint16_t*>(memmgr_getmem(kSmallSize * sizeof(uint16_t)));
  if (s->small_keys == nullptr || s->small_codes == nullptr) {
    memmgr_freemem_and_null(reinterpret_cast<void**>(&s->small_keys));
    memmgr_freemem_and_null(reinterpret_cast<void**>(&s->small_codes));
    memmgr_freemem(s);
    return nullptr;
  }
  // Bytes of 0xFF make each key -1, the empty mark. A real key, prefix + byte * 65536, runs from 0
  // to 16777215 and can't match it.
  memset(s->small_keys, 0xFF, kSmallSize * sizeof(int32_t));
  s->variant = 0;
  s->code_width = 9;
  s->max_code = 511;
  // Codes 0-255 stand for single bytes. With no clear code to reserve, 256 is free here, where
  // block mode starts at 257.
  s->next_code = 256;
  s->block_mode = 0;
  return s;
}

}  // namespace

extern "C" int32_t compress_buffer_small(uint8_t** out, const uint8_t* in, Lzw_compress_state** state, int32_t len) {
  if (len <= 0 || out == nullptr || *out == nullptr || in == nullptr || state == nullptr) return 0;
  uint8_t* at = *out;
  const uint8_t* from = in;
  if (*state == nullptr) {
    *state = make_small_state();
    if (*state == nullptr) return 0;
    at = put_header(at, 0);
    (*state)->pending = in[0];
    // The first byte is already the pending match, so the run starts at the second; a one-byte
    // piece leaves it an empty range. Later pieces start at in[0] and extend the pending code kept
    // in the state.
    from = in + 1;
  }
  at = run_variant(*state, from, in + len, at);
  return static_cast<int32_t>(at - *out);
}
