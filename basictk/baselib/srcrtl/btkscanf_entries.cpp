// Entry points of the scanf engine: a FILE (or the layer's standard input)
// through a one-byte window, a narrow string as one window, and wide texts
// and formats converted to narrow text first.
#include <stdarg.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Scans a FILE through a one-byte window on the stack. A byte that the
// scan looked at but did not take goes back to the stream afterwards.
int32_t scan_file(FILE* file, const char* format, va_list args) {
  if (file == nullptr || format == nullptr) return -1;
  char window[1];
  btk_scan_source source = {file, window, window + 1, window + 1};
  const btk_sink_ops* ops = &btk_port_table.file_sink;
  int32_t result = btk_scan_engine(&source, ops, format, args, nullptr);
  if (source.cursor < source.end) ops->unget((unsigned char)*source.cursor, &source);
  return result;
}

int32_t scan_text(const char* text, int32_t length, const char* format, va_list args) {
  char* start = const_cast<char*>(text);
  btk_scan_source source = {nullptr, start, start, start + length};
  return btk_scan_engine(&source, &btk_port_table.string_sink, format, args, nullptr);
}

}  // namespace

extern "C" int32_t btk_vfscanf(FILE* file, const char* format, va_list args) { return scan_file(file, format, args); }

extern "C" int32_t btk_vfwscanf(FILE* file, const char16_t* format, va_list args) {
  const char* narrow = btk_wide_format_to_narrow(format);
  if (narrow == nullptr) return -1;
  return scan_file(file, narrow, args);
}

extern "C" int32_t btk_vscanf(const char* format, va_list args) { return scan_file(btk_get_stdin(), format, args); }

extern "C" int32_t btk_vwscanf(const char16_t* format, va_list args) {
  const char* narrow = btk_wide_format_to_narrow(format);
  if (narrow == nullptr) return -1;
  return scan_file(btk_get_stdin(), narrow, args);
}

extern "C" int32_t btk_vsscanf(const char* text, const char* format, va_list args) {
  if (text == nullptr || format == nullptr) return -1;
  return scan_text(text, (int32_t)strnlen(text, INT32_MAX), format, args);
}

extern "C" int32_t btk_sscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t result = btk_vsscanf(text, format, args);
  va_end(args);
  return result;
}

extern "C" int32_t btk_vswscanf(const char16_t* text, const char16_t* format, va_list args) {
  if (text == nullptr) return -1;
  const char* narrow = btk_wide_format_to_narrow(format);
  if (narrow == nullptr) return -1;
  // The text is narrowed into a 512-byte buffer; a longer text gets a
  // buffer of its own rather than being cut at 511 bytes.
  char small[512];
  char* buffer = small;
  size_t n = btk_wcstombs(small, text, sizeof small - 1);
  if (n == (size_t)-1) n = 0;
  if (n >= sizeof small - 1) {
    size_t needed = btk_wcstombs(nullptr, text, 0);
    if (needed != (size_t)-1 && needed >= sizeof small - 1 && needed < MEMMGR_MAX_BLOCK) {
      char* heap = static_cast<char*>(memmgr_getmem((uint32_t)needed + 1));
      if (heap != nullptr) {
        buffer = heap;
        n = btk_wcstombs(heap, text, needed + 1);
        if (n == (size_t)-1 || n > needed) n = 0;
      }
    }
  }
  buffer[n] = '\0';
  int32_t result = scan_text(buffer, (int32_t)strlen(buffer), narrow, args);
  if (buffer != small) memmgr_freemem(buffer);
  return result;
}
