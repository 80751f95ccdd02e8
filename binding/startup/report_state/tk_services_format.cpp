// The base layer's formatting, scanning and case-free comparison through
// the engines of the text layer, with C-library fallbacks.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "binding/startup/report_state/tk_stricmp.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

using vsnprintf_fn = int32_t (*)(char* buffer, int64_t size, const char* format, va_list va);

int32_t crt_vsnprintf(char* buffer, int64_t size, const char* format, va_list va) {
  return vsnprintf(buffer, static_cast<size_t>(size), format, va);
}

}  // namespace

// Formats into `small` and, when the text is longer, once more into a block
// of its whole length: the format is read twice, never a text cut short.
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
    out = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n) + 1));
    if (out != nullptr) engine(out, static_cast<int64_t>(n) + 1, format, again);
  }
  va_end(again);
  return out;
}

extern "C" void tk_format_free(char* text, const char* small) {
  if (text != nullptr && text != small) memmgr_freemem(text);
}

extern "C" int32_t tk_sscanf(const char* text, const char* format, ...) {
  const tk_base_services* s = tk_base_services_get();
  va_list va;
  va_start(va, format);
  int32_t n = s != nullptr && s->vsscanf != nullptr ? s->vsscanf(text, format, va) : vsscanf(text, format, va);
  va_end(va);
  return n;
}

extern "C" int32_t tk_stricmp(const char* a, const char* b) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->stricmp != nullptr ? s->stricmp(a, b) : strcasecmp(a, b);
}
