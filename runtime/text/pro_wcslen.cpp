// The length of a wide string in 16-bit units.
#include "runtime/text/pro_wstring.h"

extern "C" size_t pro_wcslen(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}
