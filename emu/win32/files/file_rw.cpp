// ReadFile and WriteFile on file and pipe handles.
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Whether a write to the object may raise SIGPIPE: only pipes and sockets
// lose their reader. Found once per handle; the descriptor's kind never
// changes while it is open.
bool may_raise_sigpipe(emu_fd_object* o) {
  int kind = __atomic_load_n(&o->write_kind, __ATOMIC_RELAXED);
  if (kind == 0) {
    struct stat st;
    kind = o->is_pipe || fstat(o->fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? 2 : 1;
    __atomic_store_n(&o->write_kind, kind, __ATOMIC_RELAXED);
  }
  return kind == 2;
}

// Writes all n bytes, retrying after interruptions and short writes: the
// count written, which is short only when a write failed (errno set) or
// wrote nothing.
size_t write_all(int fd, const char* bytes, size_t n) {
  size_t written = 0;
  while (written < n) {
    const ssize_t w = emu_sys_write(fd, bytes + written, n - written);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      break;
    }
    written += static_cast<size_t>(w);
  }
  return written;
}

// write_all with SIGPIPE blocked on this thread; a SIGPIPE that the writes
// raise is taken off the thread again, so the process never sees it.
size_t write_all_without_sigpipe(int fd, const char* bytes, size_t n) {
  sigset_t pipe_only, old_mask;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  const size_t written = write_all(fd, bytes, n);
  const int saved = errno;
  if (written < n && saved == EPIPE && !already_pending) {
    const timespec zero = {0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = saved;
  return written;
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
    got = emu_sys_read(o->fd, buffer, n);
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
  const size_t written = may_raise_sigpipe(o) ? write_all_without_sigpipe(o->fd, bytes, n) : write_all(o->fd, bytes, n);
  if (done != nullptr) *done = static_cast<DWORD>(written);
  if (written < n) {
    SetLastError(errno == EPIPE ? ERROR_NO_DATA : emu_win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}
