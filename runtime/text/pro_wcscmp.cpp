// Ordinal comparison of wide strings: units as unsigned 16-bit numbers.
#include "runtime/text/pro_wstring.h"

// Compares terminated texts unit by unit. The two plain forms need non-null texts; the null-aware
// form settles nulls first, then hands over to pro_wcscmp.
extern "C" int32_t pro_wcscmp(const char16_t* left, const char16_t* right) {
  size_t i = 0;
  while (left[i] == right[i] && left[i] != 0) ++i;
  // The loop stops at a difference or a shared terminator: "ab" against "a" gives 98 - 0 = 98.
  return (int32_t)left[i] - (int32_t)right[i];
}

extern "C" int32_t pro_wcsncmp(const char16_t* left, const char16_t* right, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (left[i] != right[i]) return (int32_t)left[i] - (int32_t)right[i];
    // The units are equal here, so a zero ends both texts; going on would read past them.
    if (left[i] == 0) break;
  }
  return 0;
}

extern "C" int32_t pro_wcscmp_null(const char16_t* left, const char16_t* right) {
  if (left == nullptr || right == nullptr) return left == right ? 0 : (left == nullptr ? -1 : 1);
  return pro_wcscmp(left, right);
}
