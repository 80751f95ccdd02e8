// The bounded narrow engine and its sprintf forms.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_sink_internal.h"

// All three forms end here: the destination is wrapped in a sink that carries the bound, and the
// shared engine runs the format into it.
extern "C" int32_t btk_vsnprintf(char* buffer, int64_t size, const char* format, va_list va) {
  btk_printf_engine::Sink<char> sink = btk_printf_engine::buffer_sink("btk_vsnprintf", buffer, size);
  return btk_printf_engine::run(sink, format, va);
}

extern "C" int32_t btk_vsprintf(char* buffer, const char* format, va_list va) {
  return btk_vsnprintf(buffer, -1, format, va);
}

extern "C" int32_t btk_sprintf(char* buffer, const char* format, ...) {
  va_list va;
  va_start(va, format);
  // A size of -1 lifts the bound, so the caller's buffer must hold the whole text and its NUL.
  int32_t n = btk_vsnprintf(buffer, -1, format, va);
  va_end(va);
  return n;
}
