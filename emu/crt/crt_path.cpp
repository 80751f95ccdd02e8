// Windows names to Linux paths, and UTF conversions, with the C runtime's
// errno numbers.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/utf.h"

// Turns Windows names into Linux paths and converts text between UTF-8 and UTF-16, reporting
// failures as C runtime errno numbers. Wide names become UTF-8 first and then take the same route
// as narrow ones. The strings returned are allocated and belong to the caller, who releases them
// with free.
extern "C" char* crt_linux_path(const char* winname) {
  if (winname == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  char* path = emu_path_to_linux_dup(winname, &error);
  if (path == nullptr) crt_fail_from_win32(error);
  return path;
}

extern "C" char* crt_linux_wpath(const char16_t* winname) {
  char* name = crt_to_utf8(winname);
  if (name == nullptr) return nullptr;
  char* path = crt_linux_path(name);
  // The errno of a failed conversion has to outlast the free.
  int saved = errno;
  free(name);
  errno = saved;
  return path;
}

static void map_utf_errno(void) { errno = errno == ENOMEM ? CRT_ENOMEM : errno == EINVAL ? CRT_EINVAL : CRT_EILSEQ; }

extern "C" char* crt_to_utf8(const char16_t* text) {
  char* out = emu_utf16_to_utf8_dup(text);
  if (out == nullptr) map_utf_errno();
  return out;
}

extern "C" char16_t* crt_to_utf16(const char* text) {
  char16_t* out = emu_utf8_to_utf16_dup(text);
  if (out == nullptr) map_utf_errno();
  return out;
}

extern "C" size_t crt_wcslen(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

extern "C" int crt_mode_is_readonly(mode_t mode) { return (mode & S_IWUSR) == 0; }

extern "C" crt_time64_t crt_creation_time(const char* linux_path, const struct stat* st) {
  // Not every file system records a birth time, so the mask is checked and the status change time
  // stands in.
  struct statx sx;
  if (statx(AT_FDCWD, linux_path, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0)
    return sx.stx_btime.tv_sec;
  return st->st_ctim.tv_sec;
}

extern "C" int crt_drive_of(const char* winname) {
  DWORD error;
  char* full = emu_path_full_dup(winname, &error);
  if (full == nullptr) return 0;
  // A full name that starts with "C:" gives 'C' - 'A' + 1 = 3, and one without a drive gives 0.
  int drive = full[1] == ':' ? full[0] - 'A' + 1 : 0;
  free(full);
  return drive;
}
