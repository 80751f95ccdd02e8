// GetFileTime, SetFileTime and CompareFileTime on open files and
// directories.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/sys_seam.h"

// Reads and sets the times of an open descriptor and orders two FILETIME values. Both handle
// functions look up the descriptor object first, refuse pipes, and turn the errno of a failed
// system call into the last error. Times pass through 64-bit tick counts on their way to and from
// the caller's structures.
extern "C" BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write) {
  emu_fd_object* o = emu_fd_object_of(file);
  if (o == nullptr) return FALSE;
  struct stat st;
  // The pipe test comes first, so errno is read below only when fstat has just failed.
  if (o->is_pipe || fstat(o->fd, &st) != 0) {
    SetLastError(o->is_pipe ? ERROR_INVALID_HANDLE : emu_win32_error_from_errno(errno));
    return FALSE;
  }
  uint64_t times[3];
  emu_file_times(o->fd, "", &st, &times[0], &times[1], &times[2]);
  if (creation != nullptr) emu_filetime_put(times[0], creation);
  if (last_access != nullptr) emu_filetime_put(times[1], last_access);
  if (last_write != nullptr) emu_filetime_put(times[2], last_write);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

extern "C" BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* last_access,
                            const FILETIME* last_write) {
  emu_fd_object* o = emu_fd_object_of(file);
  if (o == nullptr) return FALSE;
  if (o->is_pipe) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A missing time, or one of 0, stays as it is; the creation time is
  // not one Linux lets anyone set.
  struct timespec times[2];
  // futimens takes the access time first, then the modification time; creation is never read.
  const FILETIME* given[2] = {last_access, last_write};
  for (int i = 0; i < 2; ++i) {
    const uint64_t value = given[i] != nullptr ? emu_filetime_get(given[i]) : 0;
    if (value == 0) {
      times[i].tv_sec = 0;
      // With UTIME_OMIT the kernel ignores tv_sec and keeps the file's present time.
      times[i].tv_nsec = UTIME_OMIT;
    } else {
      times[i] = emu_timespec_of(value);
    }
  }
  if (emu_sys_futimens(o->fd, times) != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

extern "C" LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const uint64_t a = emu_filetime_get(first), b = emu_filetime_get(second);
  // Compared, not subtracted: a 64-bit unsigned difference could lose its sign in a LONG.
  return a < b ? -1 : a > b ? 1 : 0;
}
