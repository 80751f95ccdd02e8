// fread and _fread_nolock. Binary streams read through glibc directly; text
// streams byte by byte so that CR LF pairs become LF.
#include <errno.h>
#include <stdint.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" size_t _fread_nolock(void* buffer, size_t size, size_t count, FILE* stream) {
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr || stream == nullptr || count > SIZE_MAX / size) {
    errno = CRT_EINVAL;
    return 0;
  }
  crt_stream* entry = crt_stream_find(stream);
  if (entry == nullptr || (entry->flags & CRT_STREAM_TEXT) == 0) return fread_unlocked(buffer, size, count, stream);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t total = size * count, got = 0;
  while (got < total) {
    int c = crt_getc_locked(stream, entry);
    if (c == EOF) break;
    out[got++] = static_cast<unsigned char>(c);
  }
  return got / size;  // a part of an element read at the end is dropped
}

extern "C" size_t crt_fread(void* buffer, size_t size, size_t count, FILE* stream) {
  return crt_locked(stream, size_t{0}, [&] { return _fread_nolock(buffer, size, count, stream); });
}
