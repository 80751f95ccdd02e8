// File and pipe handles: a descriptor with its kind and inheritable mark.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// A failed close of a file written is the writer's failure.
DWORD close_fd_object(void* object) {
  emu_fd_object* o = static_cast<emu_fd_object*>(object);
  emu_share_release(o->share);
  const DWORD error = emu_sys_close(o->fd) == 0 ? ERROR_SUCCESS : emu_win32_error_from_errno(errno);
  free(o);
  return error;
}

}  // namespace

extern "C" HANDLE emu_fd_handle_new(int fd, BOOL is_pipe, BOOL inheritable) {
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The descriptor is closed on exec even for an inheritable handle; that wish is only noted in
  // the object below.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  emu_fd_object* o = static_cast<emu_fd_object*>(malloc(sizeof(emu_fd_object)));
  if (o == nullptr) {
    // Once past the check for a negative fd, this function owns the descriptor and closes it on
    // failure, so a caller that gets null must not close it again.
    emu_sys_close(fd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  o->fd = fd;
  o->is_pipe = is_pipe != FALSE ? 1 : 0;
  o->inheritable = inheritable != FALSE ? 1 : 0;
  // Set before the handle is allocated, since close_fd_object reads share if that allocation
  // fails.
  o->share = nullptr;
  o->write_kind = 0;
  HANDLE h = emu_handle_alloc_reporting(EMU_HANDLE_FILE, o, close_fd_object);
  if (h == nullptr) close_fd_object(o);
  return h;
}

extern "C" emu_fd_object* emu_fd_object_of(HANDLE h) {
  return static_cast<emu_fd_object*>(emu_handle_object(h, EMU_HANDLE_FILE));
}

extern "C" int emu_fd_of_handle(HANDLE h) {
  emu_fd_object* o = emu_fd_object_of(h);
  // -1 is never a valid descriptor, so callers can test for it.
  return o != nullptr ? o->fd : -1;
}
