// tmpfile: an unnamed file in /tmp, opened "w+b", gone when closed.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"

static int unnamed_temp_fd(void) {
  int fd = emu_sys_open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without O_TMPFILE: a named file, removed at once.
  char name[] = "/tmp/crt_tmpfile_XXXXXX";
  fd = mkostemp(name, O_CLOEXEC);
  if (fd >= 0) emu_sys_unlink(name);
  return fd;
}

extern "C" FILE* crt_tmpfile(void) {
  crt_open_mode mode;
  crt_parse_mode("w+b", &mode);
  int fd = unnamed_temp_fd();
  if (fd < 0) {
    errno = crt_errno_from_linux(errno);
    return nullptr;
  }
  FILE* file = crt_stream_over_fd(fd, &mode, 0, 0);
  if (file == nullptr) {
    int err = errno;
    emu_sys_close(fd);
    errno = err;
  }
  return file;
}

extern "C" int32_t tmpfile_s(FILE** stream) {
  if (stream == nullptr) return CRT_EINVAL;
  *stream = crt_tmpfile();
  return *stream != nullptr ? 0 : errno;
}
