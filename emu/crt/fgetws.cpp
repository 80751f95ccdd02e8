// fgetws and fputws over 16-bit units.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

// Moves wide text a unit at a time, holding the stream lock for the whole line or string so that
// other threads cannot split it.
extern "C" char16_t* crt_fgetws(char16_t* buffer, int32_t size, FILE* stream) {
  return crt_read_line(buffer, size, stream, crt_getwc_locked);
}

extern "C" int32_t crt_fputws(const char16_t* text, FILE* stream) {
  if (text == nullptr || stream == nullptr) {
    errno = CRT_EINVAL;
    return CRT_WEOF;
  }
  flockfile(stream);
  crt_stream* entry = crt_stream_find(stream);
  int32_t rc = 0;
  for (; *text != 0; ++text) {
    // Units before a failing one stay written.
    if (crt_putwc_locked(*text, stream, entry) < 0) {
      rc = CRT_WEOF;
      break;
    }
  }
  funlockfile(stream);
  return rc;
}
