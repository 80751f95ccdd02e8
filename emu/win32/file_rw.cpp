// ReadFile and WriteFile on file and pipe handles.
#include <errno.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/fd_handle.h"
#include "emu/win32/lasterror.h"

namespace {

// Writes with SIGPIPE blocked on this thread; a SIGPIPE that the write
// raises is taken off the thread again, so the process never sees it.
ssize_t write_without_sigpipe(int fd, const char* bytes, size_t n) {
  sigset_t pipe_only, old_mask;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  ssize_t w;
  do {
    w = write(fd, bytes, n);
  } while (w < 0 && errno == EINTR);
  const int saved = errno;
  if (w < 0 && saved == EPIPE && !already_pending) {
    const timespec zero = {0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = saved;
  return w;
}

// The checks both calls begin with, the count done cleared first: a file
// handle, no overlapped I/O, a buffer unless the count is 0. Null (the last
// error set) when one fails.
emu_fd_object* checked_object(HANDLE h, const void* buffer, DWORD n, LPDWORD done, LPVOID overlapped) {
  if (done != nullptr) *done = 0;
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return nullptr;
  if (overlapped != nullptr || (buffer == nullptr && n != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return o;
}

}  // namespace

extern "C" BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD done, LPVOID overlapped) {
  emu_fd_object* o = checked_object(h, buffer, n, done, overlapped);
  if (o == nullptr) return FALSE;
  if (n == 0) return TRUE;
  ssize_t got;
  do {
    got = read(o->fd, buffer, n);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  if (got == 0 && o->is_pipe) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  if (done != nullptr) *done = static_cast<DWORD>(got);
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD done, LPVOID overlapped) {
  emu_fd_object* o = checked_object(h, buffer, n, done, overlapped);
  if (o == nullptr) return FALSE;
  const char* bytes = static_cast<const char*>(buffer);
  DWORD written = 0;
  while (written < n) {
    ssize_t w = write_without_sigpipe(o->fd, bytes + written, n - written);
    if (w <= 0) {
      if (done != nullptr) *done = written;
      SetLastError(w < 0 && errno == EPIPE ? ERROR_NO_DATA : emu_win32_error_from_errno(w < 0 ? errno : EIO));
      return FALSE;
    }
    written += static_cast<DWORD>(w);
  }
  if (done != nullptr) *done = written;
  return TRUE;
}
