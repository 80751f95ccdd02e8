// Formatting into the calling thread's ring of text buffers.
#include <stdarg.h>

#include "runtime/platform/paths/pfu_path.h"
#include "runtime/text/pro_format.h"

extern "C" char* pfu_format(void*, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = pro_vsprintf(nullptr, format, args);
  va_end(args);
  return text;
}
