// The size of a file handle's file, and ending a file at the position.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"

extern "C" DWORD GetFileSize(HANDLE h, LPDWORD high) {
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(o->fd, &st) != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return INVALID_FILE_SIZE;
  }
  if (o->is_pipe || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);  // lets a caller tell a size from a failure
  return static_cast<DWORD>(size);
}

extern "C" BOOL SetEndOfFile(HANDLE h) {
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return FALSE;
  if (o->is_pipe) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  const off_t at = emu_sys_lseek(o->fd, 0, SEEK_CUR);
  if (at < 0 || emu_sys_ftruncate(o->fd, at) != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}
