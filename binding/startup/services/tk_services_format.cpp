// The base layer's formatting and scanning through the engines of the text
// layer, with C-library fallbacks.
#include <stdio.h>
#include <stdlib.h>

#include "binding/startup/services/tk_services.h"

namespace {

using vsnprintf_fn = int32_t (*)(char* buffer, int64_t size, const char* format, va_list va);

int32_t crt_vsnprintf(char* buffer, int64_t size, const char* format, va_list va) {
  return vsnprintf(buffer, static_cast<size_t>(size), format, va);
}

}  // namespace

// Formats into `small` and, when the text is longer, once more into a block
// of its whole length: the format is read twice, never a text cut short.
// The block comes from the C heap, as tk_format_free alone releases it.
extern "C" char* tk_vformat(char* small, int32_t small_size, const char* format, va_list va) {
  if (small == nullptr || small_size < 1 || format == nullptr) return nullptr;
  const tk_base_services* s = tk_base_services_get();
  vsnprintf_fn engine = s != nullptr && s->vsnprintf != nullptr ? s->vsnprintf : crt_vsnprintf;
  va_list again;
  va_copy(again, va);
  int32_t n = engine(small, small_size, format, va);
  char* out = nullptr;
  if (n >= 0 && n < small_size) {
    out = small;
  } else if (n >= 0 && n < INT32_MAX) {
    out = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (out != nullptr) engine(out, static_cast<int64_t>(n) + 1, format, again);
  }
  va_end(again);
  return out;
}

extern "C" void tk_format_free(char* text, const char* small) {
  if (text != nullptr && text != small) free(text);
}

extern "C" int32_t tk_sscanf(const char* text, const char* format, ...) {
  const tk_base_services* s = tk_base_services_get();
  va_list va;
  va_start(va, format);
  int32_t n = s != nullptr && s->vsscanf != nullptr ? s->vsscanf(text, format, va) : vsscanf(text, format, va);
  va_end(va);
  return n;
}
