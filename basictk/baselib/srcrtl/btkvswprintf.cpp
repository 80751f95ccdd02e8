// The bounded 16-bit engine: 16-bit format, 16-bit output.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

#include "basictk/baselib/srcrtl/btkprintf_engine.h"

using btk_printf_engine::BufferOut;
using btk_printf_engine::Engine;

extern "C" int32_t btk_vswprintf(char16_t* buffer, int64_t size, const char16_t* format, va_list va) {
  BufferOut<char16_t> out("btk_vswprintf", buffer, size);
  return Engine<BufferOut<char16_t>>(out, va).Run(format);
}
