// Positioning and committing file handles.
#include <errno.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/seek_within.h"

extern "C" DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distance_high, DWORD method) {
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return INVALID_SET_FILE_POINTER;
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit number, and so is
  // the new position: one that does not fit fails and the file pointer
  // stays where it was, so the low word is never taken for the position.
  const int64_t move = distance_high != nullptr
                           ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                                  static_cast<uint32_t>(distance))
                           : static_cast<int64_t>(distance);
  const off_t limit = distance_high != nullptr ? INT64_MAX : INT32_MAX;
  const off_t at = emu_seek_within(o->fd, static_cast<off_t>(move), whence, limit);
  if (at < 0) {
    SetLastError(errno == EINVAL      ? ERROR_NEGATIVE_SEEK
                 : errno == EOVERFLOW ? ERROR_INVALID_PARAMETER
                                      : emu_win32_error_from_errno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distance_high != nullptr) *distance_high = static_cast<LONG>(static_cast<uint64_t>(at) >> 32);
  SetLastError(ERROR_SUCCESS);  // lets a caller tell 0xFFFFFFFF from a failure
  return static_cast<DWORD>(static_cast<uint64_t>(at));
}

extern "C" BOOL FlushFileBuffers(HANDLE h) {
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return FALSE;
  if (o->is_pipe) return TRUE;
  if (emu_sys_fsync(o->fd) != 0 && errno != EINVAL && errno != EROFS) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}
