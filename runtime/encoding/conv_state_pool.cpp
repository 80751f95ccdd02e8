// Converting into a growing byte pool: ICU writes into the current chunk and
// goes on in the next one whenever the chunk fills.
#include "runtime/encoding/conv_state.h"
#include "runtime/encoding/utf_primitives.h"

namespace {

// Converts bytes to bytes through a UTF-16 pivot and writes the result across the chunks of a
// pool. The source converter fills the pivot, the output side empties it completely, and this
// repeats until the source reports no more. The caller's output cursor and chunk end always move
// together, so a later write can go on where this one stopped.
constexpr int32_t kPivot = 512;

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

}  // namespace

extern "C" bool btk_transcode_state_pool(btk_transcode_state* s, btk_out_pool* pool, char** out, char** chunk_end,
                                         const char** in, const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar pivot[kPivot];
  for (;;) {
    UErrorCode source_error = U_ZERO_ERROR;
    UChar* p = pivot;
    ucnv_toUnicode(s->source, &p, pivot + kPivot, in, in_end, nullptr, true, &source_error);
    const bool more = source_error == U_BUFFER_OVERFLOW_ERROR;
    const bool flush = !more && *in == in_end;
    const char16_t* q = pivot;
    for (;;) {
      // ICU calls return at once when handed a failure code, so the overflow of the last round has
      // to be cleared.
      s->icu_error = U_ZERO_ERROR;
      ucnv_fromUnicode(s->target, out, *chunk_end, &q, p, nullptr, flush, &s->icu_error);
      if (s->icu_error != U_BUFFER_OVERFLOW_ERROR) break;
      // The unit cursor and the converter keep their place across chunks, so a character's bytes
      // may be split: with 1 byte left, a two-byte character puts its second byte in the next
      // chunk.
      char* chunk = btk_out_pool_next(pool);
      if (chunk == nullptr) {
        s->icu_error = U_MEMORY_ALLOCATION_ERROR;
        return false;
      }
      *out = chunk;
      *chunk_end = chunk + pool->chunk_size;
    }
    // The target's failure is returned ahead of a source error from the same load.
    if (U_FAILURE(s->icu_error)) return false;
    if (U_FAILURE(source_error) && !more) {
      s->icu_error = source_error;
      return false;
    }
    if (!more) return true;
  }
}

extern "C" bool btk_to_utf16_state_pool_utf8(btk_to_utf16_state* s, btk_out_pool* pool, char** out, char** chunk_end,
                                             const char** in, const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar pivot[kPivot + 1];
  bool held = false;
  for (;;) {
    UChar* p = held ? pivot + 1 : pivot;
    s->icu_error = U_ZERO_ERROR;
    ucnv_toUnicode(s->converter, &p, pivot + kPivot + 1, in, in_end, nullptr, true, &s->icu_error);
    const bool more = s->icu_error == U_BUFFER_OVERFLOW_ERROR;
    if (more) s->icu_error = U_ZERO_ERROR;
    const char16_t* q = pivot;
    const char16_t* end = p;
    // A high surrogate at the end of a full load waits for its partner, since the UTF-8 writer
    // needs both; the spare pivot element makes room for it.
    held = more && end > pivot && is_high(end[-1]);
    if (held) --end;
    const int32_t written = btk_out_pool_put_utf16_as_utf8(pool, out, chunk_end, &q, end);
    if (written < 0) {
      // A negative result other than the illegal-text code is reported as lack of memory.
      s->icu_error = written == BTK_UTF_ILLEGAL ? U_ILLEGAL_CHAR_FOUND : U_MEMORY_ALLOCATION_ERROR;
      return false;
    }
    if (held) pivot[0] = *end;
    if (U_FAILURE(s->icu_error)) return false;
    if (!more) return true;
  }
}
