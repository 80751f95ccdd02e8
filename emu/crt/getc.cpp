// Byte input: fgetc, _getc_nolock and ungetc, with the text-mode rule that
// a CR directly followed by LF reads as the LF alone.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

int crt_getc_locked(FILE* file, const crt_stream* entry) {
  int c = getc_unlocked(file);
  if (c != '\r' || entry == nullptr || (entry->flags & CRT_STREAM_TEXT) == 0) return c;
  int next = getc_unlocked(file);
  if (next == '\n') return '\n';
  // Pushing back the byte just read only steps glibc's buffer back, so the
  // file position stays exact.
  if (next != EOF) ungetc(next, file);
  return '\r';
}

extern "C" int32_t _getc_nolock(FILE* stream) { return crt_getc_locked(stream, crt_stream_find(stream)); }

extern "C" int32_t crt_fgetc(FILE* stream) {
  return crt_locked(stream, int32_t{EOF}, [&] { return _getc_nolock(stream); });
}

extern "C" int32_t crt_ungetc(int32_t c, FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return EOF;
  }
  return ungetc(c, stream);
}
