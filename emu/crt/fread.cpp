// fread and _fread_nolock. Binary streams read through glibc directly; text
// streams through the block reader, which turns CR LF pairs into LF.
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
  const size_t got = crt_read_bytes_locked(stream, entry, static_cast<char*>(buffer), size * count, false);
  return got / size;  // a part of an element read at the end is dropped
}

extern "C" size_t crt_fread(void* buffer, size_t size, size_t count, FILE* stream) {
  return crt_locked(stream, size_t{0}, [&] { return _fread_nolock(buffer, size, count, stream); });
}
