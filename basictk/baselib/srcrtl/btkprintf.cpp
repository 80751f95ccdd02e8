// Formatted output to the standard output, through the runtime's console
// sink so that tests can capture it.
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "emu/win32/console.h"

extern "C" int32_t btk_vprintf(const char* format, va_list va) {
  char small[1024];
  va_list again;
  va_copy(again, va);
  int32_t n = btk_vsnprintf(small, sizeof small, format, va);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  char* text = small;
  if ((size_t)n >= sizeof small) {
    // Too long for the stack buffer: format again into one that fits.
    text = static_cast<char*>(malloc((size_t)n + 1));
    if (text == nullptr) {
      va_end(again);
      return -1;
    }
    btk_vsnprintf(text, (size_t)n + 1, format, again);
  }
  va_end(again);
  int32_t written = emu_console_write(EMU_CONSOLE_STDOUT, text, (size_t)n) < 0 ? -1 : n;
  if (text != small) free(text);
  return written;
}

extern "C" int32_t btk_printf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vprintf(format, va);
  va_end(va);
  return n;
}
