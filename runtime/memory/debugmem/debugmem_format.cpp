// Texts of the tracker's reports and data files, formatted with the
// toolkit's engine and of any length.
#include <stdarg.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/memory/debugmem/debugmem_internal.h"

char* debugmem_format(char* small, int32_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  char* text = tk_vformat(small, size, format, va);
  va_end(va);
  return text;
}

int32_t debugmem_put(pfa* file, const char* format, ...) {
  if (file == nullptr) return 11;
  char small[512];
  va_list va;
  va_start(va, format);
  char* text = tk_vformat(small, sizeof small, format, va);
  va_end(va);
  if (text == nullptr) return 1;
  int32_t status = tk_pfa_puts(file, text);
  tk_format_free(text, small);
  return status;
}
