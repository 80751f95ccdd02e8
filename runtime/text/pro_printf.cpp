// Formatted output to the toolkit console and to a FILE, formatted through
// the ring of pro_vsprintf.
#include <stdarg.h>
#include <string.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/pro_format.h"

extern "C" int32_t pro_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = pro_vsprintf(nullptr, format, args);
  va_end(args);
  if (text == nullptr) return 0;
  size_t length = strlen(text);
  // The console's own formatting may use the ring too: print a copy.
  char* copy = static_cast<char*>(memmgr_getmem((uint32_t)length + 1));
  if (copy == nullptr) return 0;
  memcpy(copy, text, length + 1);
  tk_console_printf("%s", copy);
  memmgr_freemem(copy);
  return (int32_t)length;
}

extern "C" int32_t pro_fprintf(FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = pro_vsprintf(nullptr, format, args);
  va_end(args);
  if (text == nullptr || btk_fputs(text, file) == -1) return 0;
  return (int32_t)strlen(text);
}

extern "C" int32_t pro_fputs_len(const char* text, FILE* file) {
  if (btk_fputs(text, file) == -1) return -1;
  return (int32_t)strlen(text);
}
