// fgetws and fputws over 16-bit units.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" char16_t* crt_fgetws(char16_t* buffer, int32_t size, FILE* stream) {
  if ((buffer == nullptr && size != 0) || size < 0 || stream == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (size == 0) return nullptr;
  flockfile(stream);
  crt_stream* entry = crt_stream_find(stream);
  char16_t* p = buffer;
  for (int32_t room = size - 1; room > 0; --room) {
    int32_t unit = crt_getwc_locked(stream, entry);
    if (unit < 0) {
      if (p == buffer) {
        funlockfile(stream);
        return nullptr;
      }
      break;
    }
    *p++ = static_cast<char16_t>(unit);
    if (unit == u'\n') break;
  }
  *p = 0;
  funlockfile(stream);
  return buffer;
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
    if (crt_putwc_locked(*text, stream, entry) < 0) {
      rc = CRT_WEOF;
      break;
    }
  }
  funlockfile(stream);
  return rc;
}
