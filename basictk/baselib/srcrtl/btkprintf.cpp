// Formatted output to a FILE and to the layer's standard output: the stream
// engine over the FILE sink, with an empty byte window so that every piece
// goes straight to the FILE's stdio record.
#include "basictk/baselib/srcrtl/btkvsprintf.h"

extern "C" int32_t btk_vfprintf(FILE* file, const char* format, va_list va) {
  btk_scan_source record = {file, nullptr, nullptr, nullptr};
  return btk_printf_stream_low(&record, &btk_file_sink_ops, format, va);
}

extern "C" int32_t btk_vprintf(const char* format, va_list va) {
  return btk_vfprintf(btk_port_table.get_stdout(), format, va);
}

extern "C" int32_t btk_printf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vprintf(format, va);
  va_end(va);
  return n;
}
