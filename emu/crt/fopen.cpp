// fopen, _fsopen and their wide forms: _sopen with the flags of a Windows
// mode, then a stream over the descriptor.
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"

extern "C" FILE* _fsopen(const char* name, const char* mode, int32_t share) {
  crt_open_mode parsed;
  if (name == nullptr || name[0] == '\0') {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (crt_parse_mode(mode, &parsed) != 0) return nullptr;
  int fd = _sopen(name, parsed.oflag, share, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  if (parsed.delete_on_close) {
    // Removed now, the file lives on until its descriptor is closed.
    char* path = crt_linux_path(name);
    if (path != nullptr) emu_sys_unlink(path);
    free(path);
  }
  FILE* file = crt_stream_over_fd(fd, &parsed, 0, 0);
  if (file == nullptr) {
    int err = errno;
    emu_sys_close(fd);
    errno = err;
  }
  return file;
}

extern "C" FILE* crt_fopen(const char* name, const char* mode) { return _fsopen(name, mode, _SH_DENYNO); }

extern "C" FILE* _wfsopen(const char16_t* name, const char16_t* mode, int32_t share) {
  char narrow_mode[CRT_MODE_MAX];
  if (name == nullptr || crt_narrow_mode(mode, narrow_mode, sizeof narrow_mode) != 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* narrow_name = crt_to_utf8(name);
  if (narrow_name == nullptr) return nullptr;
  FILE* file = _fsopen(narrow_name, narrow_mode, share);
  int err = errno;
  free(narrow_name);
  errno = err;
  return file;
}

extern "C" FILE* _wfopen(const char16_t* name, const char16_t* mode) { return _wfsopen(name, mode, _SH_DENYNO); }
