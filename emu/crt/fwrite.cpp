// Byte output: fwrite, fputc and their _nolock forms. No translation: text
// and binary streams write the bytes as given.
#include <errno.h>
#include <stdint.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" size_t _fwrite_nolock(const void* buffer, size_t size, size_t count, FILE* stream) {
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr || stream == nullptr || count > SIZE_MAX / size) {
    errno = CRT_EINVAL;
    return 0;
  }
  return fwrite_unlocked(buffer, size, count, stream);
}

extern "C" size_t crt_fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  return crt_locked(stream, size_t{0}, [&] { return _fwrite_nolock(buffer, size, count, stream); });
}

extern "C" int32_t _putc_nolock(int32_t c, FILE* stream) { return putc_unlocked(c, stream); }

extern "C" int32_t crt_fputc(int32_t c, FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return EOF;
  }
  return putc(c, stream);
}
