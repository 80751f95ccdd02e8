// Positioning with the C runtime's widths: 32-bit offsets for fseek and
// ftell, 64-bit positions for fgetpos and fsetpos. A unit held back by the
// wide functions is dropped by every repositioning.
#include <errno.h>
#include <stdint.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

static int32_t seek_locked(FILE* stream, int64_t offset, int32_t origin) {
  crt_drop_held_units(crt_stream_find(stream));
  if (fseeko(stream, offset, origin) != 0) {
    errno = crt_errno_from_linux(errno);
    return -1;
  }
  return 0;
}

// The stream's position, or -1 with errno in the C runtime's numbering.
static off_t tell(FILE* stream) {
  const off_t at = ftello(stream);
  if (at < 0) errno = crt_errno_from_linux(errno);
  return at;
}

extern "C" int32_t crt_fseek(FILE* stream, int32_t offset, int32_t origin) {
  if (stream == nullptr || (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)) {
    errno = CRT_EINVAL;
    return -1;
  }
  flockfile(stream);
  int32_t rc = seek_locked(stream, offset, origin);
  funlockfile(stream);
  return rc;
}

extern "C" int32_t crt_ftell(FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  const off_t at = tell(stream);
  if (at < 0) return -1;
  if (at > INT32_MAX) {
    errno = CRT_EINVAL;
    return -1;
  }
  return static_cast<int32_t>(at);
}

extern "C" int32_t crt_fgetpos(FILE* stream, crt_fpos_t* position) {
  if (stream == nullptr || position == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  const off_t at = tell(stream);
  if (at < 0) return -1;
  *position = at;
  return 0;
}

extern "C" int32_t crt_fsetpos(FILE* stream, const crt_fpos_t* position) {
  if (stream == nullptr || position == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  flockfile(stream);
  int32_t rc = seek_locked(stream, *position, SEEK_SET);
  funlockfile(stream);
  return rc;
}

extern "C" void crt_rewind(FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return;
  }
  flockfile(stream);
  crt_drop_held_units(crt_stream_find(stream));
  rewind(stream);  // also clears the error and end-of-file flags
  funlockfile(stream);
}

extern "C" int32_t crt_fflush(FILE* stream) {
  if (fflush(stream) != 0) {  // null flushes every stream
    errno = crt_errno_from_linux(errno);
    return EOF;
  }
  return 0;
}
