// Converting into a growing byte pool: the output moves on to the pool's
// next chunk whenever the current one fills.
#include "runtime/encoding/converters/conv_loop_internal.h"
#include "runtime/encoding/converters/conv_state.h"

namespace {

constexpr int32_t kPivot = 512;

// The pivot loop's outputs: ICU writes the bytes of a row into the current
// chunk and goes on in the next; UTF-8 is split across chunks by the pool.
struct PoolBytes {
  UConverter* converter;
  btk_out_pool* pool;
  char** out;
  char** chunk_end;
  bool operator()(const char16_t** q, const char16_t* end, bool flush, UErrorCode* error) const {
    for (;;) {
      *error = U_ZERO_ERROR;
      ucnv_fromUnicode(converter, out, *chunk_end, q, end, nullptr, flush, error);
      if (*error != U_BUFFER_OVERFLOW_ERROR) return U_SUCCESS(*error);
      char* chunk = btk_out_pool_next(pool);
      if (chunk == nullptr) {
        *error = U_MEMORY_ALLOCATION_ERROR;
        return false;
      }
      *out = chunk;
      *chunk_end = chunk + pool->chunk_size;
    }
  }
};

struct PoolUtf8 {
  btk_out_pool* pool;
  char** out;
  char** chunk_end;
  bool operator()(const char16_t** q, const char16_t* end, bool, UErrorCode* error) const {
    const int32_t written = btk_out_pool_put_utf16_as_utf8(pool, out, chunk_end, q, end);
    if (written >= 0) return true;
    *error = written == BTK_UTF_ILLEGAL ? U_ILLEGAL_CHAR_FOUND : U_MEMORY_ALLOCATION_ERROR;
    return false;
  }
};

}  // namespace

using namespace btk_conv_loop;

extern "C" bool btk_transcode_state_pool(btk_transcode_state* s, btk_out_pool* pool, char** out, char** chunk_end,
                                         const char** in, const char* in_end) {
  return run<kPivot, false>(&s->icu_error, IcuSource{s->source, in, in_end},
                            PoolBytes{s->target, pool, out, chunk_end});
}

extern "C" bool btk_to_utf16_state_pool_utf8(btk_to_utf16_state* s, btk_out_pool* pool, char** out, char** chunk_end,
                                             const char** in, const char* in_end) {
  return run<kPivot, true>(&s->icu_error, IcuSource{s->converter, in, in_end}, PoolUtf8{pool, out, chunk_end});
}
