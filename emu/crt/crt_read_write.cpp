// _read, _write and _lseek: byte transfers and positioning on descriptors.
// Counts and offsets are 32-bit as in the C runtime; an offset that does
// not fit fails with EINVAL and leaves the descriptor where it was.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/seek_within.h"

namespace {

int fail_with_errno(void) {
  errno = crt_errno_from_linux(errno);
  return -1;
}

}  // namespace

extern "C" int _read(int fd, void* buffer, unsigned int count) {
  if (buffer == nullptr && count > 0) {
    errno = CRT_EINVAL;
    return -1;
  }
  if (count > INT_MAX) count = INT_MAX;
  ssize_t got;
  do got = emu_sys_read(fd, buffer, count);
  while (got < 0 && errno == EINTR);
  return got < 0 ? fail_with_errno() : static_cast<int>(got);
}

extern "C" int _write(int fd, const void* buffer, unsigned int count) {
  if (buffer == nullptr && count > 0) {
    errno = CRT_EINVAL;
    return -1;
  }
  if (count > INT_MAX) count = INT_MAX;
  ssize_t put;
  do put = emu_sys_write(fd, buffer, count);
  while (put < 0 && errno == EINTR);
  return put < 0 ? fail_with_errno() : static_cast<int>(put);
}

extern "C" int32_t _lseek(int fd, int32_t offset, int origin) {
  const off_t at = emu_seek_within(fd, offset, origin, INT32_MAX);
  if (at >= 0) return static_cast<int32_t>(at);
  if (errno == EOVERFLOW) {
    errno = CRT_EINVAL;
    return -1;
  }
  return fail_with_errno();
}
