// The C runtime's multibyte functions over the LC_CTYPE code page, with
// 16-bit wide characters.
#include <errno.h>
#include <string.h>

#include <optional>

#include "emu/crt/crt_errno.h"
#include "emu/win32/text/codepage_locale.h"
#include "emu/crt/crt_locale.h"
#include "emu/win32/core/utf.h"

namespace {

// Decodes the character at text (at most n bytes, none past a zero byte)
// into one or two units. Returns the bytes used, 0 for the terminator, -1
// when the bytes make no character.
int decode(char16_t units[2], int* unit_count, const char* text, size_t n) {
  // Without this check the terminator test below would read a byte that the caller did not grant.
  if (n == 0) return -1;
  *unit_count = 1;
  if (*text == '\0') {
    units[0] = 0;
    return 0;
  }
  const UINT code_page = crt_locale_code_page();
  std::optional<emu_cp::Converter> lease;
  if (code_page != 0) lease.emplace(code_page);
  UConverter* c = lease ? lease->get() : nullptr;
  // With code page 0, or when no converter could be had, a byte is its own unit, so 0xE9 gives
  // U+00E9.
  if (c == nullptr) {
    units[0] = static_cast<unsigned char>(*text);
    return 1;
  }
  // The window: the longest character, cut at a zero byte.
  size_t window = static_cast<size_t>(code_page == CP_UTF8 ? 4 : ucnv_getMaxCharSize(c));
  if (window > n) window = n;
  // The converter must not take the terminator as part of a character. For the UTF-8 bytes E2 82
  // 00 the window shrinks from 4 to 2.
  const void* zero = memchr(text, 0, window);
  if (zero != nullptr) window = static_cast<size_t>(static_cast<const char*>(zero) - text);
  ucnv_setFallback(c, true);
  const char* source = text;
  UErrorCode error = U_ZERO_ERROR;
  const UChar32 cp = ucnv_getNextUChar(c, &source, text + window, &error);
  if (U_FAILURE(error)) return -1;
  *unit_count = static_cast<int>(emu_utf16_put(units, static_cast<uint32_t>(cp)));
  return static_cast<int>(source - text);
}

// Encodes one character (one unit, or a surrogate pair) into out (room for
// 8 bytes). Returns the bytes written or -1.
int encode(char* out, const char16_t* units, int unit_count) {
  const UINT code_page = crt_locale_code_page();
  std::optional<emu_cp::Converter> lease;
  if (code_page != 0) lease.emplace(code_page);
  UConverter* c = lease ? lease->get() : nullptr;
  if (c == nullptr) {
    // The reverse of the byte-as-unit case in decode: units up to 0xFF fit in a byte, while a
    // larger unit or a surrogate pair fails.
    if (unit_count != 1 || units[0] > 0xFF) return -1;
    *out = static_cast<char>(units[0]);
    return 1;
  }
  ucnv_setFallback(c, true);
  UErrorCode error = U_ZERO_ERROR;
  // A result longer than 8 bytes is a failure status in ICU, so it comes back as -1 and never as a
  // length beyond the buffer.
  const int32_t length = ucnv_fromUChars(c, out, 8, units, unit_count, &error);
  return U_FAILURE(error) ? -1 : length;
}

}  // namespace

extern "C" int crt_mb_cur_max(void) {
  const UINT code_page = crt_locale_code_page();
  if (code_page == 0) return 1;
  CPINFO info;
  return GetCPInfo(code_page, &info) ? static_cast<int>(info.MaxCharSize) : 1;
}

extern "C" int crt_mbtowc(char16_t* out, const char* text, size_t n) {
  if (text == nullptr) return 0;
  char16_t units[2];
  int unit_count = 0;
  const int used = decode(units, &unit_count, text, n);
  // The caller has room for one unit only. The UTF-8 bytes F0 9F 98 80 decode to the pair D83D
  // DE00, so unit_count is 2 and the call fails.
  if (used < 0 || unit_count != 1) {
    errno = CRT_EILSEQ;
    return -1;
  }
  if (out != nullptr) *out = units[0];
  return used;
}

extern "C" int crt_wctomb(char* out, char16_t unit) {
  if (out == nullptr) return 0;
  if (emu_is_high_surrogate(unit) || emu_is_low_surrogate(unit)) {
    errno = CRT_EILSEQ;
    return -1;
  }
  // ICU adds a zero after the character when there is room, so encoding goes to a local buffer and
  // just the character's own bytes reach out.
  char bytes[8];
  const int length = encode(bytes, &unit, 1);
  if (length < 0) {
    errno = CRT_EILSEQ;
    return -1;
  }
  memcpy(out, bytes, static_cast<size_t>(length));
  return length;
}

// A null out measures: count is ignored and the result is the number of units without the
// terminator.
extern "C" size_t crt_mbstowcs(char16_t* out, const char* text, size_t count) {
  size_t written = 0;
  for (;;) {
    // A full target ends the conversion before the next character is decoded. The result then
    // equals count and no terminator is written.
    if (out != nullptr && written >= count) return written;
    char16_t units[2];
    int unit_count = 0;
    // The length of text is not known here, so the 8 is only an upper bound. The search for a zero
    // byte in decode is what keeps the read inside the string.
    const int used = decode(units, &unit_count, text, 8);
    if (used < 0) {
      errno = CRT_EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (used == 0) {
      if (out != nullptr) out[written] = 0;
      return written;
    }
    if (out != nullptr) {
      // A pair is never split. With count 4 and 3 units written, a pair would need 5, so the
      // result is 3.
      if (written + static_cast<size_t>(unit_count) > count) return written;
      memcpy(out + written, units, static_cast<size_t>(unit_count) * sizeof units[0]);
    }
    written += static_cast<size_t>(unit_count);
    text += used;
  }
}

extern "C" size_t crt_wcstombs(char* out, const char16_t* text, size_t count) {
  size_t written = 0;
  for (;;) {
    if (*text == 0) {
      if (out != nullptr && written < count) out[written] = '\0';
      return written;
    }
    // Reading text[1] is within the string, since text[0] is not the terminator. A surrogate
    // without its partner fails below without reaching encode.
    const int unit_count = emu_is_high_surrogate(text[0]) && emu_is_low_surrogate(text[1]) ? 2 : 1;
    char bytes[8];
    const int length = emu_is_high_surrogate(text[0]) && unit_count == 1 ? -1
                       : emu_is_low_surrogate(text[0])                   ? -1
                                                                         : encode(bytes, text, unit_count);
    if (length < 0) {
      errno = CRT_EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (out != nullptr) {
      // A character goes in whole or not at all. With count 3, "a" and a three-byte character need
      // 4 bytes, so the result is 1 and no terminator follows.
      if (written + static_cast<size_t>(length) > count) return written;
      memcpy(out + written, bytes, static_cast<size_t>(length));
    }
    written += static_cast<size_t>(length);
    text += unit_count;
  }
}
