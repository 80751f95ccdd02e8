// UTF-16 spans into UTF-8: plain encoding, encoding that keeps room for a
// terminator, and measuring.
#include "runtime/encoding/utf8_encode.h"
#include "runtime/encoding/utf_primitives.h"

using namespace btk_utf8;

// Reads the character at p: its code point and its length in units (1 or 2),
// or 0 when p holds an unpaired surrogate.
static int32_t next_char(const char16_t* p, const char16_t* end, uint32_t* cp) {
  const uint32_t u = *p;
  if (is_low_surrogate(u)) return 0;
  if (!is_high_surrogate(u)) {
    *cp = u;
    return 1;
  }
  if (p + 1 >= end || !is_low_surrogate(p[1])) return 0;
  *cp = pair_to_code_point(u, p[1]);
  return 2;
}

extern "C" int32_t btk_utf16_to_utf8_span(char** out, char* out_end, const char16_t** in, const char16_t* in_end) {
  char* o = *out;
  const char16_t* p = *in;
  int32_t result = 0;
  while (p < in_end) {
    uint32_t cp = 0;
    const int32_t units = next_char(p, in_end, &cp);
    if (units == 0) {
      result = BTK_UTF_ILLEGAL;
      break;
    }
    const int32_t length = encoded_length(cp);
    if (out_end - o < length) {
      result = BTK_UTF_NO_ROOM;
      break;
    }
    o = put(o, cp);
    p += units;
    if (length > 1) result = length;
  }
  *out = o;
  *in = p;
  return result;
}

extern "C" int32_t btk_utf16_to_utf8_bounded(char** out, char* out_end, const char16_t** in,
                                             const char16_t* in_end) {
  char* o = *out;
  const char16_t* p = *in;
  int32_t result = o < out_end ? 0 : BTK_UTF_NO_ROOM;
  while (result >= 0 && p < in_end) {
    uint32_t cp = 0;
    const int32_t units = next_char(p, in_end, &cp);
    if (units == 0) {
      result = BTK_UTF_ILLEGAL;
      break;
    }
    const int32_t length = encoded_length(cp);
    if (out_end - o < length) {
      result = BTK_UTF_NO_ROOM;
      break;
    }
    p += units;
    if (out_end - o == length) {
      // Writing it would leave no byte for the terminator: take it back,
      // with the unit cursor behind it; the caller reports the overflow.
      result = BTK_UTF_NO_ROOM;
      break;
    }
    o = put(o, cp);
    result = length;
  }
  *out = o;
  *in = p;
  return result;
}

extern "C" bool btk_utf16_utf8_length(int32_t* status, int64_t* count, const char16_t** in,
                                      const char16_t* in_end) {
  const char16_t* p = *in;
  int64_t bytes = 0;
  int32_t result = 0;
  while (p < in_end) {
    uint32_t cp = 0;
    const int32_t units = next_char(p, in_end, &cp);
    if (units == 0) {
      result = BTK_UTF_ILLEGAL;
      break;
    }
    bytes += encoded_length(cp);
    p += units;
  }
  *count += bytes;
  *in = p;
  *status = result;
  return result == 0;
}
