// Decoding one UTF-8 sequence of two to four bytes.
#include "runtime/encoding/utf_primitives.h"

namespace {

// Validates the sequence at bytes and yields its code point and length. Bytes
// are read one at a time and only while `count` covers them, so a zero byte
// (never a continuation byte) ends the sequence before anything after it is
// read; that makes the zero-refusing twins the same walk.
int32_t decode(uint32_t* cp, const char* bytes, int32_t count) {
  if (bytes == nullptr || count < 1) return BTK_UTF_ILLEGAL;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  const uint32_t lead = b[0];
  int32_t length;
  uint32_t value;
  // Bounds of the second byte: they refuse overlong forms, encoded
  // surrogates and code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0xC2) {
    return BTK_UTF_ILLEGAL;
  } else if (lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return BTK_UTF_ILLEGAL;
  }
  for (int32_t i = 1; i < length; ++i) {
    if (i >= count) return BTK_UTF_ILLEGAL;
    const unsigned char c = b[i];
    if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return BTK_UTF_ILLEGAL;
    value = (value << 6) | (c & 0x3F);
  }
  *cp = value;
  return length;
}

int32_t decode_to_utf16(char16_t* out, int32_t room, const char* bytes, int32_t count) {
  uint32_t cp = 0;
  const int32_t length = decode(&cp, bytes, count);
  if (length < 0) return length;
  const int32_t units = cp >= 0x10000 ? 2 : 1;
  // The room is checked even for a single unit so that a short area is never
  // written past its end.
  if (room < units) return BTK_UTF_NO_ROOM;
  if (out != nullptr) {
    if (units == 2) {
      out[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[1] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      out[0] = static_cast<char16_t>(cp);
    }
  }
  return length;
}

int32_t decode_to_ucs4(uint32_t* code_point, const char* bytes, int32_t count) {
  uint32_t cp = 0;
  const int32_t length = decode(&cp, bytes, count);
  if (length > 0 && code_point != nullptr) *code_point = cp;
  return length;
}

}  // namespace

extern "C" int32_t btk_utf8_seq_to_utf16(char16_t* out, int32_t room, const char* bytes, int32_t count) {
  return decode_to_utf16(out, room, bytes, count);
}

extern "C" int32_t btk_utf8_seq_to_utf16_nul(char16_t* out, int32_t room, const char* bytes, int32_t count) {
  return decode_to_utf16(out, room, bytes, count);
}

extern "C" int32_t btk_utf8_seq_to_ucs4(uint32_t* code_point, const char* bytes, int32_t count) {
  return decode_to_ucs4(code_point, bytes, count);
}

extern "C" int32_t btk_utf8_seq_to_ucs4_nul(uint32_t* code_point, const char* bytes, int32_t count) {
  return decode_to_ucs4(code_point, bytes, count);
}
