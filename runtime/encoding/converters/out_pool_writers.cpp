// Writing UTF-8, UTF-16, decoded escapes and plain elements into the
// growing output pools.
#include <string.h>
#include <unicode/utypes.h>

#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/converters/out_pool.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

namespace {

constexpr int32_t kNoChunk = -12;  // negated ENOMEM

// Moves the cursor into the next chunk; false when none can be had.
bool advance(btk_out_pool* pool, char** out, char** chunk_end) {
  char* chunk = btk_out_pool_next(pool);
  if (chunk == nullptr) return false;
  *out = chunk;
  *chunk_end = chunk + pool->chunk_size;
  return true;
}

bool advance(btk_out_pool_units* pool, char16_t** out, char16_t** chunk_end) {
  char16_t* chunk = btk_out_pool_next_units(pool);
  if (chunk == nullptr) return false;
  *out = chunk;
  *chunk_end = chunk + pool->chunk_size;
  return true;
}

template <typename Pool, typename Char>
bool put(Pool* pool, Char** out, Char** chunk_end, const Char* items, int64_t count) {
  while (count > 0) {
    if (*out == *chunk_end && !advance(pool, out, chunk_end)) return false;
    int64_t n = *chunk_end - *out;
    if (n > count) n = count;
    memcpy(*out, items, static_cast<size_t>(n) * sizeof(Char));
    *out += n;
    items += n;
    count -= n;
  }
  return true;
}

}  // namespace

extern "C" bool btk_out_pool_put_bytes(btk_out_pool* pool, char** out, char** chunk_end, const char* bytes,
                                       int64_t count) {
  return put(pool, out, chunk_end, bytes, count);
}

extern "C" bool btk_out_pool_put_units(btk_out_pool_units* pool, char16_t** out, char16_t** chunk_end,
                                       const char16_t* units, int64_t count) {
  return put(pool, out, chunk_end, units, count);
}

extern "C" int32_t btk_out_pool_put_utf16_as_utf8(btk_out_pool* pool, char** out, char** chunk_end, const char16_t** in,
                                                  const char16_t* in_end) {
  int32_t last = 1;
  while (*in < in_end) {
    // Whole characters straight into the chunk.
    const int32_t span = btk_utf16_to_utf8_span(out, *chunk_end, in, in_end);
    if (span > 1) last = span;
    if (span == BTK_UTF_ILLEGAL) return BTK_UTF_ILLEGAL;
    if (*in == in_end) break;
    // The next character does not fit the rest of the chunk: its bytes end
    // this chunk and begin the next.
    uint32_t cp = 0;
    const int32_t units = btk_utf8::next_utf16(*in, in_end, &cp);
    if (units == 0) return BTK_UTF_ILLEGAL;
    char bytes[4];
    const int32_t length = static_cast<int32_t>(btk_utf8::put(bytes, cp) - bytes);
    if (!put(pool, out, chunk_end, bytes, length)) return kNoChunk;
    *in += units;
    if (length > 1) last = length;
  }
  return last;
}

extern "C" int32_t btk_out_pool_put_utf8_as_utf16(btk_out_pool_units* pool, char16_t** out, char16_t** chunk_end,
                                                  const char** in, const char* in_end) {
  int32_t last = 1;
  while (*in < in_end) {
    if (*out == *chunk_end && !advance(pool, out, chunk_end)) return kNoChunk;
    const int32_t span = btk_utf8_to_utf16_span(out, *chunk_end, in, in_end);
    if (span > 1) last = span;
    if (span == BTK_UTF_ILLEGAL) return BTK_UTF_ILLEGAL;
    if (span == BTK_UTF_NO_ROOM) {
      // A pair with one unit of room left: the high unit ends this chunk
      // and the low unit begins the next.
      char16_t pair[2];
      const int32_t used = btk_utf8_seq_to_utf16_nul(pair, 2, *in, static_cast<int32_t>(in_end - *in));
      if (used < 0) return BTK_UTF_ILLEGAL;
      if (!put(pool, out, chunk_end, pair, 2)) return kNoChunk;
      *in += used;
      last = used;
    }
  }
  return last;
}

extern "C" bool btk_out_pool_put_escape_utf8(btk_out_pool* pool, char** out, char** chunk_end, const char** escape,
                                             const char* escape_end, int32_t* error) {
  // Decodes through a small area, which the decoder resumes after "no room"
  // from the triple it could not write.
  for (;;) {
    char area[256];
    char* a = area;
    int32_t status = U_ZERO_ERROR;
    btk_esc_decode_bytes_utf8(&status, &a, area + sizeof area, escape, escape_end);
    if (!put(pool, out, chunk_end, area, a - area)) {
      *error = U_MEMORY_ALLOCATION_ERROR;
      return false;
    }
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // The decoder left the cursor on the triple it could not write and
      // reads from the character after the cursor.
      --*escape;
      continue;
    }
    if (status == U_INVALID_CHAR_FOUND) {
      *error = U_INVALID_CHAR_FOUND;
      return false;
    }
    return true;
  }
}
