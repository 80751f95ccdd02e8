// Decoding one UTF-8 sequence of two to four bytes.
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

namespace {

using namespace btk_utf8;

// Validates the sequence at bytes and yields its code point and length. Bytes
// are read one at a time and only while `count` covers them, so a zero byte
// (never a continuation byte) ends the sequence before anything after it is
// read; that makes the zero-refusing twins the same walk.
int32_t decode(uint32_t* cp, const char* bytes, int32_t count) {
  if (bytes == nullptr || count < 1) return BTK_UTF_ILLEGAL;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  const uint32_t lead = b[0];
  const int32_t length = sequence_length(lead);
  if (length < 2) return BTK_UTF_ILLEGAL;
  uint32_t value = lead_bits(lead, length);
  for (int32_t i = 1; i < length; ++i) {
    if (i >= count || !fits(lead, i, b[i])) return BTK_UTF_ILLEGAL;
    value = add_continuation(value, b[i]);
  }
  *cp = value;
  return length;
}

int32_t decode_to_utf16(char16_t* out, int32_t room, const char* bytes, int32_t count) {
  uint32_t cp = 0;
  const int32_t length = decode(&cp, bytes, count);
  if (length < 0) return length;
  // The room is checked even for a single unit so that a short area is never
  // written past its end.
  if (room < utf16_length(cp)) return BTK_UTF_NO_ROOM;
  if (out != nullptr) put_utf16(out, cp);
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
