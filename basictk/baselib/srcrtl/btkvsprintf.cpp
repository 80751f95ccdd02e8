// Bounded formatting. Conversions are those of the C library for now; the
// toolkit's own grammar (positional sizes, path conversions) is not here yet.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include <stdio.h>

extern "C" int32_t btk_vsnprintf(char* dst, size_t size, const char* format, va_list va) {
  return vsnprintf(dst, size, format, va);
}
