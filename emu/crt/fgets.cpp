// fgets: a line through its LF, or size - 1 bytes, always terminated.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" char* crt_fgets(char* buffer, int32_t size, FILE* stream) {
  if ((buffer == nullptr && size != 0) || size < 0 || stream == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (size == 0) return nullptr;
  flockfile(stream);
  crt_stream* entry = crt_stream_find(stream);
  char* p = buffer;
  for (int32_t room = size - 1; room > 0; --room) {
    int c = crt_getc_locked(stream, entry);
    if (c == EOF) {
      if (p == buffer) {
        funlockfile(stream);
        return nullptr;
      }
      break;
    }
    *p++ = static_cast<char>(c);
    if (c == '\n') break;
  }
  *p = '\0';
  funlockfile(stream);
  return buffer;
}
