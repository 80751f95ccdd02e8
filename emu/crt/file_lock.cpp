// The stream lock and the descriptor of a stream.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" void _lock_file(FILE* stream) { flockfile(stream); }

extern "C" void _unlock_file(FILE* stream) { funlockfile(stream); }

extern "C" int32_t _fileno(FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  int saved = errno;
  int fd = fileno(stream);
  errno = saved;
  if (fd >= 0) return fd;
  // Streams over pipes written without SIGPIPE have no descriptor for glibc.
  crt_stream* entry = crt_stream_find(stream);
  return entry != nullptr ? entry->fd : -1;
}
