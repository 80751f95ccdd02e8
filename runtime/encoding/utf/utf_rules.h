// The UTF-8 sequence rules and the surrogate-pair arithmetic, inline, for
// the fast paths of the toolkit and for readers that take one byte at a
// time (the scanf engine); utf_primitives.h is the checked C interface
// built on these.
//
// Accepted UTF-8: lead bytes C2-DF (two bytes), E0-EF (three), F0-F4 (four),
// continuation bytes 80-BF, with the second byte bounded after E0 (A0-BF),
// ED (80-9F), F0 (90-BF) and F4 (80-8F); so no overlong forms, no encoded
// surrogates and nothing above U+10FFFF. The encoders take a scalar value
// (callers check) and write its shortest form.
#pragma once
#include <stdint.h>

namespace btk_utf8 {

// --- Reading UTF-8.

// Bytes of the sequence that a lead byte announces: 1 below 0x80, 2 to 4 for
// a lead byte, 0 for a byte that starts no sequence.
inline bool is_lead2(uint32_t lead) { return lead - 0xC2 <= 0xDF - 0xC2; }  // C2-DF
inline bool is_lead3(uint32_t lead) { return (lead & 0xF0) == 0xE0; }       // E0-EF
inline bool is_lead4(uint32_t lead) { return lead - 0xF0 <= 0xF4 - 0xF0; }  // F0-F4
inline int32_t sequence_length(uint32_t lead) {
  if (lead < 0x80) return 1;
  if (is_lead2(lead)) return 2;
  if (is_lead3(lead)) return 3;
  if (is_lead4(lead)) return 4;
  return 0;
}

inline bool is_continuation(uint32_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Whether a byte may follow a lead byte as its second byte: after a lead of
// a three-byte sequence (E0-EF) and of a four-byte one (F0-F4), and after
// any lead. The bounds refuse overlong forms (after E0 and F0), encoded
// surrogates (after ED) and code points above U+10FFFF (after F4); callers
// that know the length take the form of that length.
inline bool second_fits3(uint32_t lead, uint32_t byte) {
  return byte >= (lead == 0xE0 ? 0xA0u : 0x80u) && byte <= (lead == 0xED ? 0x9Fu : 0xBFu);
}
inline bool second_fits4(uint32_t lead, uint32_t byte) {
  return byte >= (lead == 0xF0 ? 0x90u : 0x80u) && byte <= (lead == 0xF4 ? 0x8Fu : 0xBFu);
}
inline bool second_fits(uint32_t lead, uint32_t byte) {
  if (lead <= 0xDF) return is_continuation(byte);
  return lead <= 0xEF ? second_fits3(lead, byte) : second_fits4(lead, byte);
}

// Whether a byte may stand at place `index` (1 to 3) of the sequence that
// the lead byte starts.
inline bool fits(uint32_t lead, int32_t index, uint32_t byte) {
  return index == 1 ? second_fits(lead, byte) : is_continuation(byte);
}

// The code-point bits that a lead byte of a sequence of `length` bytes
// carries.
inline uint32_t lead_bits(uint32_t lead, int32_t length) { return lead & (0x7Fu >> length); }

// One more continuation byte into the code point read so far.
inline uint32_t add_continuation(uint32_t value, uint32_t byte) { return (value << 6) | (byte & 0x3F); }

// --- Writing UTF-8.

inline int32_t encoded_length(uint32_t cp) {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  return 4;
}

// Writes encoded_length(cp) bytes at out and returns the position behind them.
inline char* put(char* out, uint32_t cp) {
  unsigned char* p = reinterpret_cast<unsigned char*>(out);
  if (cp < 0x80) {
    *p++ = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    *p++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
    *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *p++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
    *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    *p++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
    *p++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  return reinterpret_cast<char*>(p);
}

// --- Surrogates and pairs.

inline bool is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool is_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
// A code point that UTF text may carry: not a surrogate, not above U+10FFFF.
inline bool is_scalar(uint32_t cp) { return cp <= 0x10FFFF && !is_surrogate(cp); }

inline uint32_t pair_to_code_point(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The UTF-16 character at p (p before end): its length in units, 1 or 2
// for a pair, with *cp set; 0 for an unpaired surrogate.
inline int32_t next_utf16(const char16_t* p, const char16_t* end, uint32_t* cp) {
  const uint32_t u = *p;
  if (!is_surrogate(u)) {
    *cp = u;
    return 1;
  }
  if (is_low_surrogate(u) || end - p < 2 || !is_low_surrogate(p[1])) return 0;
  *cp = pair_to_code_point(u, p[1]);
  return 2;
}

// UTF-16 units of a code point: 1, or 2 (a pair) from U+10000 on.
inline int32_t utf16_length(uint32_t cp) { return cp >= 0x10000 ? 2 : 1; }
inline char16_t high_surrogate_of(uint32_t cp) { return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)); }
inline char16_t low_surrogate_of(uint32_t cp) { return static_cast<char16_t>(0xDC00 | (cp & 0x3FF)); }

// Writes utf16_length(cp) units at out and returns the position behind them.
inline char16_t* put_utf16(char16_t* out, uint32_t cp) {
  if (cp < 0x10000) {
    *out++ = static_cast<char16_t>(cp);
  } else {
    *out++ = high_surrogate_of(cp);
    *out++ = low_surrogate_of(cp);
  }
  return out;
}

// --- Whole sequences read as one word.

// Two-, three- and four-byte sequences read as one word, the first byte in
// the low 8 bits: the rules above tested together, the shape of lead and
// continuation bytes first, then the value, which refuses the overlong
// forms, the surrogates and (four bytes) what lies above U+10FFFF, that is
// exactly the bounds of the second byte after E0, ED, F0 and F4 and the
// lead bytes F5-F7.
inline bool is_three_byte_shape(uint32_t word) { return (word & 0xC0C0F0) == 0x8080E0; }  // 1110xxxx 10xxxxxx 10xxxxxx
inline uint32_t three_byte_value(uint32_t word) {
  return ((word & 0x0F) << 12) | ((word & 0x3F00) >> 2) | ((word >> 16) & 0x3F);
}
inline bool is_three_byte_value(uint32_t v) { return v >= 0x800 && !is_surrogate(v); }

inline bool is_four_byte_shape(uint32_t word) {  // 11110xxx 10xxxxxx 10xxxxxx 10xxxxxx
  return (word & 0xC0C0C0F8) == 0x808080F0;
}
inline uint32_t four_byte_value(uint32_t word) {
  return ((word & 0x07) << 18) | ((word & 0x3F00) << 4) | ((word & 0x3F0000) >> 10) | ((word >> 24) & 0x3F);
}
inline bool is_four_byte_value(uint32_t v) { return v - 0x10000 <= 0x10FFFF - 0x10000; }

// The sequence at the start of the word: its length with *cp set, or 0
// for anything but a valid two- or three-byte sequence.
inline int32_t short_sequence(uint32_t word, uint32_t* cp) {
  if (is_three_byte_shape(word)) {
    const uint32_t v = three_byte_value(word);
    if (!is_three_byte_value(v)) return 0;
    *cp = v;
    return 3;
  }
  if ((word & 0xC0E0) == 0x80C0) {  // 110xxxxx 10xxxxxx
    const uint32_t v = ((word & 0x1F) << 6) | ((word >> 8) & 0x3F);
    if (v < 0x80) return 0;
    *cp = v;
    return 2;
  }
  return 0;
}

// The same for a valid two-, three- or four-byte sequence.
inline int32_t sequence(uint32_t word, uint32_t* cp) {
  if (is_four_byte_shape(word)) {
    const uint32_t v = four_byte_value(word);
    if (!is_four_byte_value(v)) return 0;
    *cp = v;
    return 4;
  }
  return short_sequence(word, cp);
}

}  // namespace btk_utf8
