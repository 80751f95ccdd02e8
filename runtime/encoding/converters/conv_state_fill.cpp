// Filling a bounded output through the converters of a state. ICU writes
// with source offsets, so that a full output can be cut back to the first
// byte of the last character written: the area never ends with part of a
// character, and one element stays free for the caller's terminator.
#include "runtime/encoding/converters/conv_loop_internal.h"
#include "runtime/encoding/converters/conv_state.h"

namespace {

// Units handed to ICU per call, and the bytes one call may write: a unit
// never takes more than 16 bytes, escapes and shift sequences included.
constexpr int32_t kPiece = 256;
constexpr int32_t kOffsets = kPiece * 16;
constexpr int32_t kPivot = 512;

// The end of the next piece of at most kPiece units, never between the two
// units of a pair.
const char16_t* piece_end(const char16_t* in, const char16_t* in_end) {
  if (in_end - in <= kPiece) return in_end;
  const char16_t* end = in + kPiece;
  return btk_utf8::is_high_surrogate(end[-1]) ? end - 1 : end;
}

// Converts units into the output. When the output ends up full, the last
// character is cut back and the error becomes U_BUFFER_OVERFLOW_ERROR.
// True while the conversion may go on.
bool from_unicode_bounded(UConverter* c, char** out, char* out_end, const char16_t** in, const char16_t* in_end,
                          bool flush, UErrorCode* error) {
  char* const start = *out;
  if (start >= out_end) {
    *error = U_BUFFER_OVERFLOW_ERROR;
    return false;
  }
  UErrorCode pending_error = U_ZERO_ERROR;
  const bool held_before = ucnv_fromUCountPending(c, &pending_error) > 0;
  int32_t offsets[kOffsets];
  char* const limit = out_end - start > kOffsets ? start + kOffsets : out_end;
  ucnv_fromUnicode(c, out, limit, in, in_end, offsets, flush, error);
  if (*out != out_end && *error != U_BUFFER_OVERFLOW_ERROR) return U_SUCCESS(*error);
  // Bytes of one source character share its offset; -1 marks bytes of a
  // character whose units came with an earlier call.
  int64_t n = *out - start;
  if (n > 0) {
    const int32_t last = offsets[n - 1];
    if (last < 0 && held_before) {
      n = 0;
    } else {
      while (n > 0 && offsets[n - 1] == last) --n;
    }
  }
  *out = start + n;
  *error = U_BUFFER_OVERFLOW_ERROR;
  return false;
}

// The pivot loop's outputs: the bytes of a row, and UTF-8.
struct FillBytes {
  UConverter* converter;
  char** out;
  char* out_end;
  bool operator()(const char16_t** q, const char16_t* end, bool flush, UErrorCode* error) const {
    return from_unicode_bounded(converter, out, out_end, q, end, flush, error);
  }
};

struct FillUtf8 {
  char** out;
  char* out_end;
  bool operator()(const char16_t** q, const char16_t* end, bool, UErrorCode* error) const {
    if (*q == end) return true;
    const int32_t written = btk_utf16_to_utf8_bounded(out, out_end, q, end);
    if (written >= 0) return true;
    *error = written == BTK_UTF_NO_ROOM ? U_BUFFER_OVERFLOW_ERROR : U_ILLEGAL_CHAR_FOUND;
    return false;
  }
};

}  // namespace

extern "C" bool btk_from_utf16_state_fill(btk_from_utf16_state* s, char** out, char* out_end, const char16_t** in,
                                          const char16_t* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  // First the whole input in one call without offsets, the terminator's
  // place kept free; only when the output fills is it done again in pieces
  // with offsets, to cut back to a whole character.
  const char16_t* const in_start = *in;
  char* const out_start = *out;
  ucnv_fromUnicode(s->converter, out, out_end - 1, in, in_end, nullptr, true, &s->icu_error);
  if (s->icu_error != U_BUFFER_OVERFLOW_ERROR) return U_SUCCESS(s->icu_error);
  s->icu_error = U_ZERO_ERROR;
  ucnv_resetFromUnicode(s->converter);
  *in = in_start;
  *out = out_start;
  do {
    const char16_t* end = piece_end(*in, in_end);
    if (!from_unicode_bounded(s->converter, out, out_end, in, end, end == in_end, &s->icu_error)) return false;
  } while (*in < in_end);
  return true;
}

using namespace btk_conv_loop;

extern "C" bool btk_transcode_state_fill(btk_transcode_state* s, char** out, char* out_end, const char** in,
                                         const char* in_end) {
  return run<kPiece, false>(&s->icu_error, IcuSource{s->source, in, in_end}, FillBytes{s->target, out, out_end});
}

extern "C" bool btk_from_utf16_state_fill_utf8(btk_from_utf16_state* s, char** out, char* out_end, const char** in,
                                               const char* in_end) {
  return run<kPiece, false>(&s->icu_error, Utf8Source{in, in_end}, FillBytes{s->converter, out, out_end});
}

extern "C" bool btk_to_utf16_state_fill_utf8(btk_to_utf16_state* s, char** out, char* out_end, const char** in,
                                             const char* in_end) {
  return run<kPivot, true>(&s->icu_error, IcuSource{s->converter, in, in_end}, FillUtf8{out, out_end});
}
