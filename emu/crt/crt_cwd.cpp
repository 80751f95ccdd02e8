// _chdir, _chdrive, _getcwd, _getdcwd, _getdrive and _fullpath over the emulated
// current directories.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/utf.h"

namespace {

// The drive's current directory in full form (malloc), or null with errno.
char* drive_cwd(int drive) {
  char drive_name[3] = {0, ':', 0};
  if (drive == 0) {
    drive_name[0] = '.';
    drive_name[1] = 0;
  } else if (drive >= 1 && drive <= 26) {
    drive_name[0] = static_cast<char>('A' + drive - 1);
  } else {
    errno = CRT_EACCES;
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(drive_name, &error);
  if (full == nullptr) {
    crt_fail_from_win32(error);
    return nullptr;
  }
  // A drive without a mapping has no current directory.
  char* linux_path = emu_path_to_linux_dup(full, &error);
  if (linux_path == nullptr) {
    free(full);
    errno = CRT_EACCES;
    return nullptr;
  }
  free(linux_path);
  return full;
}

// The caller's buffer when the text of len units and its end fit, a new
// one of at least size units when none was given; null with errno set.
template <typename C>
C* out_buffer(C* buffer, int size, size_t len) {
  if (buffer == nullptr) {
    size_t units = size > 0 && static_cast<size_t>(size) > len ? static_cast<size_t>(size) : len + 1;
    buffer = static_cast<C*>(malloc(units * sizeof(C)));
    if (buffer == nullptr) errno = CRT_ENOMEM;
  } else if (len >= static_cast<size_t>(size)) {
    buffer = nullptr;
    errno = CRT_ERANGE;
  }
  return buffer;
}

// The name copied out (full is freed), narrow or converted to UTF-16.
char* copy_out(char* full, char* buffer, int size) {
  size_t len = strlen(full);
  buffer = out_buffer(buffer, size, len);
  if (buffer != nullptr) memcpy(buffer, full, len + 1);
  free(full);
  return buffer;
}

char16_t* copy_out(char* full, char16_t* buffer, int size) {
  size_t n = strlen(full);
  size_t len = emu_utf8_to_utf16(full, n, nullptr, 0);
  if (len == EMU_UTF_INVALID) {
    free(full);
    errno = CRT_EILSEQ;
    return nullptr;
  }
  buffer = out_buffer(buffer, size, len);
  if (buffer != nullptr) {
    emu_utf8_to_utf16(full, n, buffer, len);
    buffer[len] = 0;
  }
  free(full);
  return buffer;
}

// The current directory of a drive (0: the current drive) into the buffer.
template <typename C>
C* drive_cwd_out(int drive, C* buffer, int size) {
  if (buffer != nullptr && size <= 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* full = drive_cwd(drive);
  return full != nullptr ? copy_out(full, buffer, size) : nullptr;
}

}  // namespace

extern "C" int _chdir(const char* name) {
  if (name == nullptr) return crt_fail(CRT_EINVAL);
  if (SetCurrentDirectoryA(name)) return 0;
  DWORD error = GetLastError();
  return crt_fail(error == ERROR_NOT_ENOUGH_MEMORY ? CRT_ENOMEM : CRT_ENOENT);
}

extern "C" int _wchdir(const char16_t* name) { return crt_through_utf8(name, _chdir); }

extern "C" char* _getdcwd(int drive, char* buffer, int size) { return drive_cwd_out(drive, buffer, size); }

extern "C" char16_t* _wgetdcwd(int drive, char16_t* buffer, int size) { return drive_cwd_out(drive, buffer, size); }

extern "C" char* _getcwd(char* buffer, int size) { return _getdcwd(0, buffer, size); }
extern "C" char16_t* _wgetcwd(char16_t* buffer, int size) { return _wgetdcwd(0, buffer, size); }

extern "C" int _getdrive(void) {
  char* full = drive_cwd(0);
  if (full == nullptr) return 0;
  int drive = full[1] == ':' ? full[0] - 'A' + 1 : 0;
  free(full);
  return drive;
}

extern "C" int _chdrive(int drive) {
  // Drive 0 would mean the current drive to drive_cwd: not a drive here.
  if (drive < 1 || drive > 26) return crt_fail(CRT_EACCES);
  char* full = drive_cwd(drive);
  if (full == nullptr) return -1;
  const BOOL changed = SetCurrentDirectoryA(full);
  free(full);
  return changed ? 0 : crt_fail(CRT_EACCES);
}

extern "C" char* _fullpath(char* buffer, const char* name, size_t size) {
  if (name == nullptr || *name == '\0') return _getcwd(buffer, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(name, &error);
  if (full == nullptr) {
    crt_fail_from_win32(error);
    return nullptr;
  }
  return copy_out(full, buffer, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
}

extern "C" char16_t* _wfullpath(char16_t* buffer, const char16_t* name, size_t size) {
  int isize = static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
  if (name == nullptr || *name == 0) return _wgetcwd(buffer, isize);
  char* name8 = crt_to_utf8(name);
  if (name8 == nullptr) return nullptr;
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(name8, &error);
  free(name8);
  if (full == nullptr) {
    crt_fail_from_win32(error);
    return nullptr;
  }
  return copy_out(full, buffer, isize);
}
