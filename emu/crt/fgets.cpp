// fgets: a line through its LF, or size - 1 bytes, always terminated; and
// the same with the count read, for callers whose lines may hold zero bytes.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

// The line read of crt_fgets and crt_fgets_counted with the arguments
// checked: the count read, or -1 with errno CRT_EINVAL.
static int32_t read_line_checked(char* buffer, int32_t size, FILE* stream) {
  if ((buffer == nullptr && size != 0) || size < 0 || stream == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  if (size == 0) return 0;
  flockfile(stream);
  const size_t got =
      crt_read_bytes_locked(stream, crt_stream_find(stream), buffer, static_cast<size_t>(size) - 1, true);
  funlockfile(stream);
  return static_cast<int32_t>(got);
}

extern "C" char* crt_fgets(char* buffer, int32_t size, FILE* stream) {
  const int32_t got = read_line_checked(buffer, size, stream);
  if (got < 0 || size == 0 || (got == 0 && size > 1)) return nullptr;
  buffer[got] = '\0';
  return buffer;
}

extern "C" int32_t crt_fgets_counted(char* buffer, int32_t size, FILE* stream) {
  const int32_t got = read_line_checked(buffer, size, stream);
  if (got >= 0 && size > 0) buffer[got] = '\0';
  return got;
}
