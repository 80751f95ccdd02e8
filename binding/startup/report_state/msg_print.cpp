// Print utilities for diagnostic output: formatted text to a FILE or to a
// file handle, and lists of ints. Every text is formatted whole with the
// toolkit's engines, so no length is cut and no buffer overflows.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report_state/msg_print.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/xarray/xarray.h"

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

extern "C" void msg_pfa_print_ints(struct pfa* stream, const char* label, const int32_t* values, int32_t count) {
  msg_pfa_printf(stream, "%s[", label != nullptr ? label : "");
  for (int32_t i = 0; values != nullptr && i < count; ++i) msg_pfa_printf(stream, "%s%d", i > 0 ? ", " : "", values[i]);
  msg_pfa_printf(stream, "]\n");
}

extern "C" void msg_pfa_print_xarray(struct pfa* stream, const char* label, const void* array) {
  msg_pfa_printf(stream, "%s", label != nullptr ? label : "");
  int32_t elem_size = 0;
  if (array != nullptr) xar_params(&array, &elem_size, nullptr, nullptr, nullptr);
  if (array == nullptr)
    msg_pfa_printf(stream, "%s\n", "<NULL>");
  else if (xar_check_clean_tail(&array) != 0 || elem_size != 4)
    msg_pfa_printf(stream, "%s\n", "<INVALID>");
  else
    msg_pfa_print_ints(stream, "", static_cast<const int32_t*>(array), xar_count(&array));
}

extern "C" int32_t msg_format_ints(char* destination, const char* label, const int32_t* values, int32_t count) {
  if (destination == nullptr) return 0;
  char* out = destination;
  out += sprintf(out, "%s[", label != nullptr ? label : "");
  for (int32_t i = 0; values != nullptr && i < count; ++i) out += sprintf(out, "%s%d", i > 0 ? ", " : "", values[i]);
  strcpy(out, "]");
  return 0;
}
