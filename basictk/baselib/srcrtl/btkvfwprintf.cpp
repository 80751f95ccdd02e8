// Output with a 16-bit format: the format is made narrow (the port's
// wcstombs) in one process-wide buffer, then printed by the narrow stream
// engine. The scanf engine's wide-format entries share the buffer.
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" {

char* btk_vfwprintf_buffer = nullptr;

char* btk_wide_format_to_narrow(const char16_t* format) {
  if (format == nullptr) return nullptr;
  size_t units = 0;
  while (format[units] != 0) units++;
  // Four bytes a unit is the most a narrow encoding needs.
  if (units > (UINT32_MAX - 1) / 4) return nullptr;
  uint32_t size = (uint32_t)(4 * units + 1);
  void* grown = btk_vfwprintf_buffer == nullptr ? memmgr_getmem(size) : memmgr_regetmem(btk_vfwprintf_buffer, size);
  if (grown == nullptr) return nullptr;
  btk_vfwprintf_buffer = static_cast<char*>(grown);
  size_t n = btk_port_table.wcstombs(btk_vfwprintf_buffer, format, size);
  // A format that cannot be converted must not leave an earlier text behind.
  if (n == (size_t)-1) {
    btk_vfwprintf_buffer[0] = '\0';
    return nullptr;
  }
  btk_vfwprintf_buffer[n < size ? n : size - 1] = '\0';
  return btk_vfwprintf_buffer;
}

int32_t btk_vfwprintf(FILE* file, const char16_t* format, va_list va) {
  const char* narrow = btk_wide_format_to_narrow(format);
  if (narrow == nullptr) return -1;
  return btk_vfprintf(file, narrow, va);
}

int32_t btk_vwprintf(const char16_t* format, va_list va) {
  return btk_vfwprintf(btk_port_table.get_stdout(), format, va);
}

}  // extern "C"
