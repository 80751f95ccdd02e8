// mblen, _mbclen, mbtowc, wctomb, btowc and wctob over UTF-8.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/text/btk_utf8_rtl.h"

using btk_utf8::is_continuation;

extern "C" int32_t btk_utf8_mblen(const char* text, size_t count) {
  if (text == nullptr || count == 0) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  if (s[0] < 0x80) return s[0] == 0 ? 0 : 1;
  uint32_t code_point;
  // No UTF-8 sequence is longer than 4 bytes, so capping the count loses nothing and keeps a large
  // size_t from overflowing the int32_t argument.
  int32_t n = btk_utf8_seq_to_ucs4_nul(&code_point, text, count > 4 ? 4 : static_cast<int32_t>(count));
  if (n < 0) {
    errno = CRT_EILSEQ;
    return -1;
  }
  return n;
}

extern "C" size_t btk_utf8_mbclen(const unsigned char* s) {
  // Each byte is tested before the next one is read, so a zero byte ends the scan. For E2 82 00
  // the third byte is no continuation byte and the length is 2.
  if (s[0] < 0x80 || s[1] < 0x80) return 1;
  if (s[0] >= 0xC0) {
    if (s[0] <= 0xDF || !is_continuation(s[2])) return 2;
    if (s[0] <= 0xEF || !is_continuation(s[3])) return 3;
    return 4;
  }
  // A continuation byte first: the character's remaining bytes.
  if (!is_continuation(s[1])) return 1;
  return is_continuation(s[2]) ? 3 : 2;
}

extern "C" int32_t btk_utf8_mbtowc(char16_t* target, const char* text, size_t count) {
  if (text == nullptr || *text == '\0') return 0;
  const unsigned char first = static_cast<unsigned char>(*text);
  if (first < 0x80) {
    if (target != nullptr) *target = first;
    return 1;
  }
  char16_t units[2];
  // A four-byte sequence needs two UTF-16 units. With a target the room is one unit, so such a
  // sequence fails; without one both units fit in the local array and the length 4 comes back.
  int32_t n =
      btk_utf8_seq_to_utf16(units, target != nullptr ? 1 : 2, text, count > 4 ? 4 : static_cast<int32_t>(count));
  if (n < 0) {
    errno = -n;  // 42 or 7, the C runtime's numbers
    return -1;
  }
  if (target != nullptr) *target = units[0];
  return n;
}

extern "C" int32_t btk_utf8_wctomb(char* buffer, char16_t unit) {
  if (buffer == nullptr) return 0;
  if (btk_utf8::is_surrogate(unit)) {
    errno = CRT_EILSEQ;
    return -1;
  }
  // A single 16-bit unit that is no surrogate lies below U+10000, so it takes at most three bytes.
  return static_cast<int32_t>(btk_utf8::put(buffer, unit) - buffer);
}

extern "C" crt_wint_t btk_utf8_btowc(int32_t c) {
  // A byte above 0x7F (also one passed sign-extended) is no character alone.
  if (c < 0 || c > 0x7F) return CRT_WEOF;
  return static_cast<crt_wint_t>(c);
}

extern "C" int32_t btk_utf8_wctob(crt_wint_t unit) {
  if (unit < 0x80) return unit;
  // The fullwidth block runs parallel to ASCII at a distance of 0xFEE0: U+FF21 gives 0x41, the
  // letter A.
  if (unit >= 0xFF00 && unit <= 0xFF5F) return unit - 0xFEE0;
  return -1;
}
