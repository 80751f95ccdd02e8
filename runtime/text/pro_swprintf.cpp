// Wide output of a narrow format: the text is formatted narrow (UTF-8) and
// widened to UTF-16 units.
#include <stdarg.h>
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/text/pro_format.h"

// Decodes one UTF-8 sequence at s; returns its length, 0 when malformed.
static int decode_utf8(const unsigned char* s, uint32_t* cp) {
  if (s[0] < 0x80) { *cp = s[0]; return 1; }
  int len = (s[0] & 0xE0) == 0xC0 ? 2 : (s[0] & 0xF0) == 0xE0 ? 3 : (s[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0) return 0;
  uint32_t v = s[0] & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[k] & 0x3F);
  }
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

extern "C" int32_t pro_swprintf(char16_t* dst, const char* format, ...) {
  va_list va;
  va_start(va, format);
  va_list again;
  va_copy(again, va);
  int32_t n = btk_vsnprintf(nullptr, 0, format, va);
  va_end(va);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  char* text = static_cast<char*>(malloc((size_t)n + 1));
  if (text == nullptr) {
    va_end(again);
    return -1;
  }
  btk_vsnprintf(text, (size_t)n + 1, format, again);
  va_end(again);

  int32_t units = 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    uint32_t cp;
    int len = decode_utf8(s, &cp);
    if (len == 0) {
      cp = 0xFFFD;  // a malformed byte stands for one replacement character
      len = 1;
    }
    if (cp >= 0x10000) {
      dst[units++] = (char16_t)(0xD800 + ((cp - 0x10000) >> 10));
      dst[units++] = (char16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      dst[units++] = (char16_t)cp;
    }
    s += len;
  }
  dst[units] = 0;
  free(text);
  return units;
}
