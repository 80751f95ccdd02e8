// The bounded 16-bit engine: 16-bit format, 16-bit output.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_sink_internal.h"

extern "C" int32_t btk_vswprintf(char16_t* buffer, int64_t size, const char16_t* format, va_list va) {
  btk_printf_engine::Sink<char16_t> sink = btk_printf_engine::buffer_sink("btk_vswprintf", buffer, size);
  return btk_printf_engine::run(sink, format, va);
}
