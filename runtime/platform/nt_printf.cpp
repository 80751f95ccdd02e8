// Console output of the runtime, through the console sink of the platform
// layer so that tests can capture it.
#include <stdarg.h>
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "emu/win32/win32.h"
#include "runtime/platform/nt_console.h"

extern "C" int32_t nt_printf(const char* format, ...) {
  char small[1024];
  va_list va;
  va_start(va, format);
  int32_t n = btk_vsnprintf(small, sizeof small, format, va);
  va_end(va);
  if (n < 0) return -1;
  char* text = small;
  if ((size_t)n >= sizeof small) {
    // Too long for the stack buffer: format again into one that fits.
    text = static_cast<char*>(malloc((size_t)n + 1));
    if (text == nullptr) return -1;
    va_start(va, format);
    btk_vsnprintf(text, (size_t)n + 1, format, va);
    va_end(va);
  }
  int32_t written = emu_console_write(1, text, (size_t)n) < 0 ? -1 : n;
  if (text != small) free(text);
  return written;
}
