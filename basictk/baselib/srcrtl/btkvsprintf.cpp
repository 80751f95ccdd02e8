// The bounded narrow engine and its sprintf forms.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_engine.h"

using btk_printf_engine::BufferOut;
using btk_printf_engine::Engine;

extern "C" int32_t btk_vsnprintf(char* buffer, int64_t size, const char* format, va_list va) {
  BufferOut<char> out("btk_vsnprintf", buffer, size);
  return Engine<BufferOut<char>>(out, va).Run(format);
}

extern "C" int32_t btk_vsprintf(char* buffer, const char* format, va_list va) {
  return btk_vsnprintf(buffer, -1, format, va);
}

extern "C" int32_t btk_sprintf(char* buffer, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vsnprintf(buffer, -1, format, va);
  va_end(va);
  return n;
}
