// Searching a wide string for one unit.
#include "runtime/text/pro_wstring.h"

extern "C" char16_t* pro_wcschr(const char16_t* text, char16_t c) {
  for (const char16_t* p = text;; ++p) {
    if (*p == c) return const_cast<char16_t*>(p);
    if (*p == 0) return nullptr;
  }
}

extern "C" char16_t* pro_wcsrchr(const char16_t* text, char16_t c) {
  // From the end back: the last match is usually found before the start.
  const char16_t* p = text + pro_wcslen(text);
  if (c == 0) return const_cast<char16_t*>(p);
  while (p != text)
    if (*--p == c) return const_cast<char16_t*>(p);
  return nullptr;
}

extern "C" char16_t* pro_wcs_find_either(const char16_t* text, char16_t a, char16_t b) {
  if (text == nullptr) return nullptr;
  const char16_t* p = text;
  while (*p != 0 && *p != a && *p != b) ++p;
  return const_cast<char16_t*>(p);
}
