// UTF-8 spans into UTF-16: validation with counting, plain decoding, and
// decoding that keeps room for a terminator.
//
// Each loop first takes the common characters (ASCII eight bytes at a time,
// runs of two-byte sequences, runs of three- and of four-byte sequences two
// at a time, single sequences of three and four bytes) inline while the
// whole sequence and the room for it are certain, and leaves everything
// else, errors and the ends of the areas included, to the general path
// through btk_utf8_seq_to_utf16.
#include <string.h>

#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes at p, or false.
inline bool eight_ascii(const char* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return (w & kHighBits) == 0;
}

// The four bytes at p as one word, the first in the low bits.
inline uint32_t word_at(const char* p) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// The eight bytes at p as one word, the first in the low bits.
inline uint64_t pair_at(const char* p) { return word_at(p) | (uint64_t{word_at(p + 4)} << 32); }

// Whether the word starts with a valid two-byte sequence: 110xxxxx
// 10xxxxxx with a lead of C2 or more (C0 and C1 only lead overlong forms).
inline bool is_two_byte(uint32_t word) { return (word & 0xC0E0) == 0x80C0 && (word & 0x1E) != 0; }

// The length of the valid sequence of two to four bytes at p (at least
// four bytes readable), or 0 for anything else.
inline int32_t sequence_length_at(const char* p) {
  uint32_t cp = 0;
  return btk_utf8::sequence(word_at(p), &cp);
}

// The inline loop: decodes while the room left keeps `spare` units free
// even after one unit for every byte still to come (a byte never makes
// more), and while four bytes of input remain, so that a sequence is always
// read whole; the loop itself checks neither. A four-byte sequence makes
// two units, so it is taken only while two bytes before the stop remain:
// the two units then fit in the room those two bytes stand for. Returns
// the length of the last character decoded (ASCII counting as 1 only with
// `ascii_counts`), or `last`.
inline int32_t fast_decode(char16_t** out, char16_t* out_end, const char** in, const char* in_end, int64_t spare,
                           int32_t last, bool ascii_counts) {
  char16_t* o = *out;
  const char* p = *in;
  for (;;) {
    const int64_t by_room = out_end - o - spare;
    const int64_t by_input = in_end - p - 3;
    const int64_t n = by_input < by_room ? by_input : by_room;
    if (n < 8) break;
    const char* const stop = p + n;
    while (p < stop) {
      uint32_t word = word_at(p);
      if ((word & 0x80) == 0) {
        if (ascii_counts) last = 1;
        if (stop - p >= 8 && eight_ascii(p)) {
          for (int i = 0; i < 8; ++i) o[i] = static_cast<unsigned char>(p[i]);
          o += 8;
          p += 8;
          continue;
        }
        *o++ = static_cast<char16_t>(word & 0x7F);
        ++p;
        continue;
      }
      if (is_two_byte(word)) {
        // Two-byte characters (accented Latin, Greek, Cyrillic), as long
        // as they follow each other.
        do {
          *o++ = static_cast<char16_t>(((word & 0x1F) << 6) | ((word >> 8) & 0x3F));
          p += 2;
          last = 2;
          if (p >= stop) break;
          word = word_at(p);
        } while (is_two_byte(word));
        continue;
      }
      if (btk_utf8::is_three_byte_shape(word)) {
        // A run of three-byte characters (CJK text), two at a time: one
        // load and one test of shape for both, so that nothing in one
        // pair waits for the one before. What follows the run is looked
        // at afresh; a single one is decoded below.
        const char* const run = p;
        while (stop - p >= 8) {
          const uint64_t pair = pair_at(p);
          if ((pair & 0xC0C0F0C0C0F0ull) != 0x8080E08080E0ull) break;
          const uint32_t a = btk_utf8::three_byte_value(static_cast<uint32_t>(pair));
          const uint32_t b = btk_utf8::three_byte_value(static_cast<uint32_t>(pair >> 24));
          if (!btk_utf8::is_three_byte_value(a) || !btk_utf8::is_three_byte_value(b)) break;
          o[0] = static_cast<char16_t>(a);
          o[1] = static_cast<char16_t>(b);
          o += 2;
          p += 6;
          last = 3;
        }
        if (p != run) continue;
      } else if (btk_utf8::is_four_byte_shape(word)) {
        // A run of four-byte characters (emoji), two at a time as above.
        const char* const run = p;
        while (stop - p >= 8) {
          const uint64_t pair = pair_at(p);
          if ((pair & 0xC0C0C0F8C0C0C0F8ull) != 0x808080F0808080F0ull) break;
          const uint32_t a = btk_utf8::four_byte_value(static_cast<uint32_t>(pair));
          const uint32_t b = btk_utf8::four_byte_value(static_cast<uint32_t>(pair >> 32));
          if (!btk_utf8::is_four_byte_value(a) || !btk_utf8::is_four_byte_value(b)) break;
          o[0] = btk_utf8::high_surrogate_of(a);
          o[1] = btk_utf8::low_surrogate_of(a);
          o[2] = btk_utf8::high_surrogate_of(b);
          o[3] = btk_utf8::low_surrogate_of(b);
          o += 4;
          p += 8;
          last = 4;
        }
        if (p != run) continue;
        if (stop - p < 2) goto done;
      }
      uint32_t cp;
      const int32_t used = btk_utf8::sequence(word_at(p), &cp);
      if (used == 0) goto done;
      o = btk_utf8::put_utf16(o, cp);
      p += used;
      last = used;
    }
  }
done:
  *out = o;
  *in = p;
  return last;
}

}  // namespace

static int32_t bytes_left(const char* p, const char* end) {
  const int64_t n = end - p;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

static int32_t units_left(const char16_t* p, const char16_t* end) {
  const int64_t n = end - p;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

extern "C" int32_t btk_utf8_check_count(int64_t* count, const char** in, const char* in_end) {
  const char* p = *in;
  int64_t units = 0;
  int32_t last = 0;
  int32_t result = 0;
  while (in_end - p >= 8) {
    if (eight_ascii(p)) {
      units += 8;
      p += 8;
      continue;
    }
    const int32_t used = static_cast<unsigned char>(*p) < 0x80 ? 1 : sequence_length_at(p);
    if (used == 0) break;
    units += used == 4 ? 2 : 1;
    p += used;
    if (used > 1) last = used;
  }
  while (p < in_end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++units;
      ++p;
      continue;
    }
    const int32_t used = btk_utf8_seq_to_utf16(nullptr, 2, p, bytes_left(p, in_end));
    if (used < 0) {
      result = used;
      break;
    }
    units += used == 4 ? 2 : 1;
    last = used;
    p += used;
  }
  *count += units;
  *in = p;
  return result < 0 ? result : last;
}

extern "C" int32_t btk_utf8_to_utf16_span(char16_t** out, char16_t* out_end, const char** in, const char* in_end) {
  int32_t result = fast_decode(out, out_end, in, in_end, 0, 0, false);
  char16_t* o = *out;
  const char* p = *in;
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
  int32_t result = *out < out_end ? fast_decode(out, out_end, in, in_end, 1, 0, true) : BTK_UTF_NO_ROOM;
  char16_t* o = *out;
  const char* p = *in;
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
