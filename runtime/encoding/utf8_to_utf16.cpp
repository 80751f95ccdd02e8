// UTF-8 spans into UTF-16: validation with counting, plain decoding, and
// decoding that keeps room for a terminator.
#include "runtime/encoding/utf_primitives.h"

// Walks UTF-8 input one character at a time: ASCII bytes are handled here, longer sequences go to
// btk_utf8_seq_to_utf16, whose positive result is the bytes used and whose negative result stops
// the walk. Each entry point stores back where it stopped, so after an illegal sequence the input
// cursor stands on its first byte.
static int32_t bytes_left(const char* p, const char* end) {
  const int64_t n = end - p;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// The clamp to the decoder's 32-bit parameter loses nothing, as one character needs at most two
// units.
static int32_t units_left(const char16_t* p, const char16_t* end) {
  const int64_t n = end - p;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

extern "C" int32_t btk_utf8_check_count(int64_t* count, const char** in, const char* in_end) {
  const char* p = *in;
  int64_t units = 0;
  int32_t last = 0;
  int32_t result = 0;
  while (p < in_end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++units;
      ++p;
      continue;
    }
    // Without output the decoder only validates; a room of 2 fits even a pair, so BTK_UTF_NO_ROOM
    // cannot arise here.
    const int32_t used = btk_utf8_seq_to_utf16(nullptr, 2, p, bytes_left(p, in_end));
    if (used < 0) {
      result = used;
      break;
    }
    // Only four-byte sequences need a surrogate pair: F0 9F 98 80 adds 2 units, E2 82 AC adds 1.
    units += used == 4 ? 2 : 1;
    last = used;
    p += used;
  }
  *count += units;
  *in = p;
  return result < 0 ? result : last;
}

extern "C" int32_t btk_utf8_to_utf16_span(char16_t** out, char16_t* out_end, const char** in, const char* in_end) {
  char16_t* o = *out;
  const char* p = *in;
  int32_t result = 0;
  // Output filled exactly ends the loop without an error, so the caller must compare the input
  // cursor with its end.
  while (o < out_end && p < in_end) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      *o++ = b;
      ++p;
      continue;
    }
    const int32_t used = btk_utf8_seq_to_utf16(o, units_left(o, out_end), p, bytes_left(p, in_end));
    if (used < 0) {
      result = used;
      break;
    }
    o += used == 4 ? 2 : 1;
    p += used;
    result = used;
  }
  *out = o;
  *in = p;
  return result;
}

extern "C" bool btk_utf8_to_utf16_bounded(int32_t* status, char16_t** out, char16_t* out_end, const char** in,
                                          const char* in_end) {
  char16_t* o = *out;
  const char* p = *in;
  // One free unit is required even for empty input; the loop keeps o below out_end, so the ASCII
  // store needs no check.
  int32_t result = o < out_end ? 0 : BTK_UTF_NO_ROOM;
  while (result >= 0 && p < in_end) {
    const unsigned char b = static_cast<unsigned char>(*p);
    int32_t used, units;
    if (b < 0x80) {
      *o = b;
      used = units = 1;
    } else {
      used = btk_utf8_seq_to_utf16(o, units_left(o, out_end), p, bytes_left(p, in_end));
      if (used < 0) {
        result = used;
        break;
      }
      units = used == 4 ? 2 : 1;
    }
    o += units;
    p += used;
    result = used;
    if (o == out_end) {
      // The last unit belongs to the terminator: take the character back.
      // The byte cursor stays behind it; the caller treats this as overflow.
      o -= units;
      result = BTK_UTF_NO_ROOM;
    }
  }
  *out = o;
  *in = p;
  *status = result;
  return result >= 0;
}
