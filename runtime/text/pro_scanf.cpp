// Scanning one line of the layer's standard input or of a FILE.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/pro_format.h"

namespace {

// A format is matched against this one line only: the rest of a longer
// line stays in the stream, and a format that wants more fields than the
// line holds does not read the next one.
int32_t scan_line(FILE* file, const char* format, va_list args) {
  char line[512];
  if (file == nullptr || btk_fgets(line, sizeof line, file) == nullptr) return -1;
  return pro_vsscanf(line, format, args);
}

}  // namespace

extern "C" int32_t pro_scanf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t result = scan_line(btk_get_stdin(), format, args);
  va_end(args);
  return result;
}

extern "C" int32_t pro_fscanf(FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t result = scan_line(file, format, args);
  va_end(args);
  return result;
}
