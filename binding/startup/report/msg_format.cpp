// Formatted text to a FILE or to a file handle of the file access layer
// (both reached through the services table), formatted whole with the
// toolkit's engines, so that no length is cut and no buffer overflows.
#include <stdarg.h>
#include <stdio.h>

#include "binding/startup/report/tk_msg.h"
#include "binding/startup/services/tk_services.h"

namespace {

constexpr int32_t kPrintText = 1024;

// The text formatted whole and handed to put; put's result, or -1 when
// the text could not be formatted.
template <typename Put>
int32_t print_formatted(const char* format, va_list va, const Put& put) {
  char small[kPrintText];
  char* text = tk_vformat(small, sizeof small, format, va);
  const int32_t r = text != nullptr ? put(text) : -1;
  tk_format_free(text, small);
  return r;
}

}  // namespace

extern "C" int32_t msg_fprintf(FILE* stream, const char* format, ...) {
  if (stream == nullptr) stream = tk_get_stderr();
  va_list va;
  va_start(va, format);
  const int32_t r = print_formatted(format, va, [stream](const char* text) { return tk_fputs(stream, text); });
  va_end(va);
  return r;
}

extern "C" void msg_pfa_printf(struct pfa* stream, const char* format, ...) {
  if (stream == nullptr) stream = tk_pfa_stderr();
  va_list va;
  va_start(va, format);
  print_formatted(format, va, [stream](const char* text) {
    tk_pfa_puts(stream, text);
    return 0;
  });
  va_end(va);
}
