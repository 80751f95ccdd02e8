// btkString::Format: formatted text of any length. Short texts are formatted
// on the stack; a longer one is formatted again into a heap buffer of its
// exact size, so nothing is ever written past a buffer.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_string.h"

btkString btkString::Format(const char* format, ...) {
  btkMBStrFunc::Get();
  btkString result;
  char small[1024];
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int32_t n = btk_vsnprintf(small, sizeof small, format, va);
  va_end(va);
  if (n < 0) {
    result.SetText("");
  } else if (static_cast<size_t>(n) < sizeof small) {
    result.SetText(small);
  } else {
    char* large = static_cast<char*>(btk_malloc(static_cast<size_t>(n) + 1));
    if (large != nullptr) {
      btk_vsnprintf(large, static_cast<size_t>(n) + 1, format, again);
      result.SetText(large);
      btk_free(large);
    }
  }
  va_end(again);
  return result;
}
