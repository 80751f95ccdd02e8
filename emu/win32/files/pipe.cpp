// Anonymous pipes and the count of bytes waiting in one.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"

// Makes a pipe and wraps its two descriptors as handles, then lets a caller ask how many bytes
// wait in one. The caller's two handles are written only once both ends are wrapped, so a failed
// call leaves them untouched.
extern "C" BOOL CreatePipe(HANDLE* read_end, HANDLE* write_end, LPSECURITY_ATTRIBUTES attributes, DWORD size) {
  if (read_end == nullptr || write_end == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fds[2];
  // Close-on-exec is set as the pipe is made, so a fork and exec on another thread cannot slip in
  // before it.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  const BOOL inherit = attributes != nullptr && attributes->bInheritHandle;
  HANDLE r = emu_fd_handle_new(fds[0], TRUE, inherit);
  if (r == nullptr) {
    close(fds[1]);
    return FALSE;
  }
  HANDLE w = emu_fd_handle_new(fds[1], TRUE, inherit);
  if (w == nullptr) {
    // Kept across CloseHandle, which may set the last error itself.
    DWORD error = GetLastError();
    CloseHandle(r);
    SetLastError(error);
    return FALSE;
  }
  *read_end = r;
  *write_end = w;
  return TRUE;
}

extern "C" BOOL PeekNamedPipe(HANDLE h, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available, LPDWORD left) {
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return FALSE;
  if (!o->is_pipe) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  int waiting = 0;
  // FIONREAD consumes nothing: after 5 bytes written and 2 read it gives 3, and an empty pipe
  // succeeds with 0.
  if (ioctl(o->fd, FIONREAD, &waiting) != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  // The bytes are only counted, never copied: nothing here needs to look.
  if (read != nullptr) *read = 0;
  if (available != nullptr) *available = static_cast<DWORD>(waiting);
  if (left != nullptr) *left = 0;
  return TRUE;
}
