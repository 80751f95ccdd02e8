// Collation and comparison of the "Unicode" fill: byte order for narrow
// text, case folding for the case-free compares, code-point order for wide
// text.
#include <stdint.h>
#include <string.h>

#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {
constexpr uint32_t kFoldOptions = 0x18000;
// Keeps a huge count from turning negative, which btk_utf8_casecmp reads as "up to the zero byte":
// SIZE_MAX becomes 0x7FFFFFFF, not -1.
int32_t clamp_length(size_t count) { return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count); }
using btk_utf8::is_surrogate;
}  // namespace

extern "C" int32_t btk_utf8_strcoll(const char* a, const char* b) {
  // Unsigned, so that bytes from 0x80 up sort after ASCII; for UTF-8 this is also code-point
  // order.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != 0 && *x == *y) ++x, ++y;
  return *x < *y ? -1 : *x > *y ? 1 : 0;
}

extern "C" int32_t btk_utf8_strncoll(const char* a, const char* b, size_t count) { return strncmp(a, b, count); }

extern "C" int32_t btk_utf8_stricmp(const char* a, const char* b) {
  return btk_utf8_casecmp(a, -1, b, -1, kFoldOptions, nullptr);
}

extern "C" int32_t btk_utf8_strnicmp(const char* a, const char* b, size_t count) {
  // Counted in bytes, not characters; a zero byte still ends a text earlier.
  int32_t n = clamp_length(count);
  return btk_utf8_casecmp(a, n, b, n, kFoldOptions, nullptr);
}

extern "C" int32_t btk_unicode_wcsnicmp(const char16_t* a, const char16_t* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char16_t x = a[i], y = b[i];
    if (x != y) {
      // Surrogates stand for code points above U+FFFF, yet their units are lower than 0xE000 to
      // 0xFFFF: 0xD83D against 0xFFFD must give 1.
      if (is_surrogate(x) != is_surrogate(y)) return is_surrogate(x) ? 1 : -1;
      return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    }
    if (x == 0) return 0;
  }
  return 0;
}

extern "C" int32_t btk_unicode_wcscoll(const char16_t* a, const char16_t* b) {
  // No practical bound: the compare stops at the first difference or a shared terminator.
  return btk_unicode_wcsnicmp(a, b, SIZE_MAX);
}
