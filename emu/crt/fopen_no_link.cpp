// _wfopen for reading of a file a tree walk listed: the folder and the
// file opened without following a link in place of either.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_no_link.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/no_link.h"

namespace {

// The file opened for reading; -1 with the C runtime's errno.
int open_read(const char* linux_path) {
  const char* entry = nullptr;
  const int dir = emu_open_parent_no_link(linux_path, &entry);
  const int fd = dir >= 0 ? emu_sys_openat(dir, entry, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  const int err = errno;
  emu_close_parent_no_link(dir);
  if (fd < 0) {
    errno = crt_errno_from_linux(err);
    return -1;
  }
  // A folder is no file to read, as _open refuses one.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    emu_sys_close(fd);
    errno = CRT_EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

extern "C" FILE* crt_wfopen_read_no_link(const char16_t* name, const char16_t* mode) {
  char narrow_mode[CRT_MODE_MAX];
  crt_open_mode parsed;
  if (name == nullptr || crt_narrow_mode(mode, narrow_mode, sizeof narrow_mode) != 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (crt_parse_mode(narrow_mode, &parsed) != 0) return nullptr;
  if ((parsed.oflag & 3) != _O_RDONLY || parsed.delete_on_close) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* path = crt_linux_wpath(name);
  if (path == nullptr) return nullptr;
  const int fd = open_read(path);
  free(path);
  if (fd < 0) return nullptr;
  FILE* file = crt_stream_over_fd(fd, &parsed, 0, 0);
  if (file == nullptr) {
    const int err = errno;
    emu_sys_close(fd);
    errno = err;
  }
  return file;
}
