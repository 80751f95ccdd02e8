// UTF-16 spans into UTF-8: plain encoding, encoding that keeps room for a
// terminator, and measuring.
//
// Each loop first takes the units outside the surrogate range inline (ASCII
// four units at a time) while the room for them is certain, and leaves
// surrogates and the ends of the areas to the general path.
#include <string.h>

#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

using namespace btk_utf8;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word stores below write the low byte first");

namespace {

// Four ASCII units at p, or false.
inline bool four_ascii(const char16_t* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return (w & 0xFF80FF80FF80FF80ull) == 0;
}

// The inline loop: encodes while the room left keeps `spare` bytes free
// even after three bytes for every unit still to come (a unit outside the
// surrogate range never takes more), so the loop itself checks no room.
// Returns the byte length of the last character (ASCII counting as 1 only
// with `ascii_counts`), or `last`.
inline int32_t fast_encode(char** out, char* out_end, const char16_t** in, const char16_t* in_end, int64_t spare,
                           int32_t last, bool ascii_counts) {
  char* o = *out;
  const char16_t* p = *in;
  for (;;) {
    // One byte more than needed: a three-byte character is stored as one
    // four-byte word.
    const int64_t by_room = (out_end - o - spare - 1) / 3;
    const int64_t n = in_end - p < by_room ? in_end - p : by_room;
    if (n < 8) break;
    const char16_t* const stop = p + n;
    while (p < stop) {
      const uint32_t u = *p;
      if (u < 0x80) {
        if (ascii_counts) last = 1;
        if (stop - p >= 4 && four_ascii(p)) {
          for (int i = 0; i < 4; ++i) o[i] = static_cast<char>(p[i]);
          o += 4;
          p += 4;
          continue;
        }
        *o++ = static_cast<char>(u);
      } else if (u < 0x800) {
        o[0] = static_cast<char>(0xC0 | (u >> 6));
        o[1] = static_cast<char>(0x80 | (u & 0x3F));
        o += 2;
        last = 2;
      } else if (!is_surrogate(u)) {
        const uint32_t word = (0xE0 | (u >> 12)) | ((0x80 | ((u >> 6) & 0x3F)) << 8) | ((0x80 | (u & 0x3F)) << 16);
        memcpy(o, &word, 4);
        o += 3;
        last = 3;
      } else {
        goto done;
      }
      ++p;
    }
  }
done:
  *out = o;
  *in = p;
  return last;
}

}  // namespace

// The general path behind the inline loop, one character at a time, from
// the result so far. Bounded keeps one byte free for a terminator (a
// character that would fill the output is taken back, the unit cursor
// behind it) and counts ASCII in the result.
template <bool Bounded>
static int32_t encode_rest(char** out, char* out_end, const char16_t** in, const char16_t* in_end, int32_t result) {
  char* o = *out;
  const char16_t* p = *in;
  while ((!Bounded || result >= 0) && p < in_end) {
    uint32_t cp = 0;
    const int32_t units = next_utf16(p, in_end, &cp);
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
    if (Bounded && out_end - o == length) {
      // Writing it would leave no byte for the terminator: take it back,
      // with the unit cursor behind it; the caller reports the overflow.
      result = BTK_UTF_NO_ROOM;
      break;
    }
    o = put(o, cp);
    if (Bounded || length > 1) result = length;
  }
  *out = o;
  *in = p;
  return result;
}

extern "C" int32_t btk_utf16_to_utf8_span(char** out, char* out_end, const char16_t** in, const char16_t* in_end) {
  return encode_rest<false>(out, out_end, in, in_end, fast_encode(out, out_end, in, in_end, 0, 0, false));
}

extern "C" int32_t btk_utf16_to_utf8_bounded(char** out, char* out_end, const char16_t** in, const char16_t* in_end) {
  const int32_t result = *out < out_end ? fast_encode(out, out_end, in, in_end, 1, 0, true) : BTK_UTF_NO_ROOM;
  return encode_rest<true>(out, out_end, in, in_end, result);
}

extern "C" bool btk_utf16_utf8_length(int32_t* status, int64_t* count, const char16_t** in, const char16_t* in_end) {
  const char16_t* p = *in;
  int64_t bytes = 0;
  int32_t result = 0;
  for (; p < in_end; ++p) {
    const uint32_t u = *p;
    if (is_surrogate(u)) break;
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  while (p < in_end) {
    uint32_t cp = 0;
    const int32_t units = next_utf16(p, in_end, &cp);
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
