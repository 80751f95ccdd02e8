// Counting the length of a conversion's result through scratch areas; the
// converted text itself is thrown away.
#include "runtime/encoding/conv_state.h"
#include "runtime/encoding/utf_primitives.h"

namespace {

// Measures converted text by really converting it into small stack buffers and adding up what
// lands there, so the length follows the converter's own callbacks and shift states. Conversions
// between two byte encodings load a UTF-16 pivot piece by piece and count each load. The functions
// add to the caller's count without clearing it, advance the input cursor, and do nothing once the
// state holds an error.
constexpr int32_t kScratch = 1024;
constexpr int32_t kPivot = 512;

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

// Converts units into scratch again and again while ICU reports a full
// buffer, adding the bytes produced.
void count_from_unicode(UConverter* c, int64_t* count, const char16_t** in, const char16_t* in_end, bool flush,
                        UErrorCode* error) {
  char scratch[kScratch];
  do {
    *error = U_ZERO_ERROR;
    // Each round overwrites the scratch from its start, while the input cursor and the converter
    // keep their place: 2500 bytes are counted as 1024, 1024 and 452.
    char* t = scratch;
    ucnv_fromUnicode(c, &t, scratch + kScratch, in, in_end, nullptr, flush, error);
    *count += t - scratch;
  } while (*error == U_BUFFER_OVERFLOW_ERROR);
}

}  // namespace

extern "C" bool btk_from_utf16_state_count(btk_from_utf16_state* s, int64_t* count, const char16_t** in,
                                           const char16_t* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  // The input is the whole text, so it flushes: an unpaired high surrogate at the end is settled
  // now instead of waiting in the converter.
  count_from_unicode(s->converter, count, in, in_end, true, &s->icu_error);
  return U_SUCCESS(s->icu_error);
}

extern "C" bool btk_to_utf16_state_count(btk_to_utf16_state* s, int64_t* count, const char** in, const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar scratch[kScratch];
  do {
    s->icu_error = U_ZERO_ERROR;
    UChar* t = scratch;
    ucnv_toUnicode(s->converter, &t, scratch + kScratch, in, in_end, nullptr, true, &s->icu_error);
    *count += t - scratch;
  } while (s->icu_error == U_BUFFER_OVERFLOW_ERROR);
  return U_SUCCESS(s->icu_error);
}

extern "C" bool btk_transcode_state_count(btk_transcode_state* s, int64_t* count, const char** in, const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar pivot[kPivot];
  for (;;) {
    UErrorCode source_error = U_ZERO_ERROR;
    UChar* p = pivot;
    ucnv_toUnicode(s->source, &p, pivot + kPivot, in, in_end, nullptr, true, &source_error);
    // A full pivot is not a failure but means another load follows: 1200 units arrive as 512, 512
    // and 176, and only the last one flushes.
    const bool more = source_error == U_BUFFER_OVERFLOW_ERROR;
    // The target flushes with the last load of the source.
    const char16_t* q = pivot;
    UErrorCode target_error = U_ZERO_ERROR;
    count_from_unicode(s->target, count, &q, p, !more && *in == in_end, &target_error);
    // Tested after the load was counted, so the text before a bad source sequence is included. The
    // source's error wins if both sides failed.
    if (U_FAILURE(source_error) && !more) {
      s->icu_error = source_error;
      return false;
    }
    if (U_FAILURE(target_error)) {
      s->icu_error = target_error;
      return false;
    }
    if (!more) return true;
  }
}

extern "C" bool btk_to_utf16_state_count_utf8(btk_to_utf16_state* s, int64_t* count, const char** in,
                                              const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  // A high surrogate that ends a load is held back in front of the next.
  UChar pivot[kPivot + 1];
  bool held = false;
  for (;;) {
    UChar* p = held ? pivot + 1 : pivot;
    s->icu_error = U_ZERO_ERROR;
    ucnv_toUnicode(s->converter, &p, pivot + kPivot + 1, in, in_end, nullptr, true, &s->icu_error);
    const bool more = s->icu_error == U_BUFFER_OVERFLOW_ERROR;
    // Cleared so that the tests below see real failures only.
    if (more) s->icu_error = U_ZERO_ERROR;
    const char16_t* q = pivot;
    const char16_t* end = p;
    // Without this, a pair split between two loads would be measured as two lone halves. At the
    // end of the input nothing follows, so a high surrogate stays in the load.
    held = more && end > pivot && is_high(end[-1]);
    if (held) --end;
    int32_t status = 0;
    if (!btk_utf16_utf8_length(&status, count, &q, end)) {
      // An error ICU has already reported is kept.
      if (U_SUCCESS(s->icu_error)) s->icu_error = U_ILLEGAL_CHAR_FOUND;
      return false;
    }
    // Must come after the measuring, because it overwrites the first unit of the load just
    // measured.
    if (held) pivot[0] = *end;
    if (U_FAILURE(s->icu_error)) return false;
    if (!more) return true;
  }
}

extern "C" bool btk_from_utf16_state_count_utf8(btk_from_utf16_state* s, int64_t* count, const char** in,
                                                const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar load[kPivot];
  for (;;) {
    UChar* l = load;
    const int32_t decoded = btk_utf8_to_utf16_span(&l, load + kPivot, in, in_end);
    // A negative result or leftover input means the text is not finished, so the converter must
    // not flush yet.
    const bool last = decoded >= 0 && *in == in_end;
    const char16_t* q = load;
    // An illegal sequence also flushes, since no further load will come after the text before it.
    count_from_unicode(s->converter, count, &q, l, last || decoded == BTK_UTF_ILLEGAL, &s->icu_error);
    if (U_FAILURE(s->icu_error)) return false;
    if (decoded == BTK_UTF_ILLEGAL) {
      s->icu_error = U_INVALID_CHAR_FOUND;
      return false;
    }
    if (last) return true;
  }
}
