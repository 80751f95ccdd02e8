// Counting the length of a conversion's result through scratch areas; the
// converted text itself is thrown away.
#include "runtime/encoding/converters/conv_loop_internal.h"
#include "runtime/encoding/converters/conv_state.h"

namespace {

// Finds how long a conversion's result is by running the real conversion and adding up what each
// round writes over the same scratch area. Two entry points drive one ICU converter directly; the
// other three pass a source and a counting object to the shared pivot loop. The entry points add
// to *count and don't clear it, so the caller sets its starting value, and the state must have
// been opened first.
constexpr int32_t kScratch = 1024;
constexpr int32_t kPivot = 512;

// Converts units into scratch again and again while ICU reports a full
// buffer, adding the bytes produced.
void count_from_unicode(UConverter* c, int64_t* count, const char16_t** in, const char16_t* in_end, bool flush,
                        UErrorCode* error) {
  char scratch[kScratch];
  // ICU returns at once when the code it is given is already a failure, so each round clears the
  // overflow of the one before. The converter and *in keep the position: 2500 bytes of output take
  // rounds of 1024, 1024 and 452.
  do {
    *error = U_ZERO_ERROR;
    char* t = scratch;
    ucnv_fromUnicode(c, &t, scratch + kScratch, in, in_end, nullptr, flush, error);
    *count += t - scratch;
  } while (*error == U_BUFFER_OVERFLOW_ERROR);
}

// The pivot loop's outputs: the bytes of a row, and the UTF-8 length.
struct CountBytes {
  UConverter* converter;
  int64_t* count;
  bool operator()(const char16_t** q, const char16_t* end, bool flush, UErrorCode* error) const {
    // The counting loop resets its code on every round, so it gets a local one; *error is written
    // on failure alone.
    UErrorCode e = U_ZERO_ERROR;
    count_from_unicode(converter, count, q, end, flush, &e);
    if (U_SUCCESS(e)) return true;
    *error = e;
    return false;
  }
};

struct CountUtf8 {
  int64_t* count;
  bool operator()(const char16_t** q, const char16_t* end, bool, UErrorCode* error) const {
    int32_t status = 0;
    if (btk_utf16_utf8_length(&status, count, q, end)) return true;
    *error = U_ILLEGAL_CHAR_FOUND;
    return false;
  }
};

}  // namespace

using namespace btk_conv_loop;

extern "C" bool btk_from_utf16_state_count(btk_from_utf16_state* s, int64_t* count, const char16_t** in,
                                           const char16_t* in_end) {
  // An earlier error has to stop the call here, since the loop would overwrite it with zero.
  if (U_FAILURE(s->icu_error)) return false;
  // Flushing treats the input as complete: a high surrogate at the very end is handled now, not
  // held for another call.
  count_from_unicode(s->converter, count, in, in_end, true, &s->icu_error);
  return U_SUCCESS(s->icu_error);
}

extern "C" bool btk_to_utf16_state_count(btk_to_utf16_state* s, int64_t* count, const char** in, const char* in_end) {
  if (U_FAILURE(s->icu_error)) return false;
  UChar scratch[kScratch];
  do {
    s->icu_error = U_ZERO_ERROR;
    // The difference of UChar pointers counts UTF-16 units, not bytes.
    UChar* t = scratch;
    ucnv_toUnicode(s->converter, &t, scratch + kScratch, in, in_end, nullptr, true, &s->icu_error);
    *count += t - scratch;
  } while (s->icu_error == U_BUFFER_OVERFLOW_ERROR);
  return U_SUCCESS(s->icu_error);
}

extern "C" bool btk_transcode_state_count(btk_transcode_state* s, int64_t* count, const char** in, const char* in_end) {
  return run<kPivot, false>(&s->icu_error, IcuSource{s->source, in, in_end}, CountBytes{s->target, count});
}

extern "C" bool btk_to_utf16_state_count_utf8(btk_to_utf16_state* s, int64_t* count, const char** in,
                                              const char* in_end) {
  return run<kPivot, true>(&s->icu_error, IcuSource{s->converter, in, in_end}, CountUtf8{count});
}

extern "C" bool btk_from_utf16_state_count_utf8(btk_from_utf16_state* s, int64_t* count, const char** in,
                                                const char* in_end) {
  return run<kPivot, false>(&s->icu_error, Utf8Source{in, in_end}, CountBytes{s->converter, count});
}
