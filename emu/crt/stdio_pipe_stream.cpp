// Streams over pipes and sockets opened for writing. Writing to a pipe whose
// reader has gone must fail with EPIPE, not end the process with SIGPIPE, so
// the stream's writes run with SIGPIPE blocked and consume the signal they
// raised. glibc's stdio reaches the descriptor only through these functions,
// also when it flushes at exit.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace {

struct PipeCookie {
  int fd;
};

ssize_t pipe_read(void* cookie, char* buffer, size_t size) {
  int fd = static_cast<PipeCookie*>(cookie)->fd;
  for (;;) {
    ssize_t n = emu_sys_read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

ssize_t pipe_write(void* cookie, const char* buffer, size_t size) {
  int fd = static_cast<PipeCookie*>(cookie)->fd;
  sigset_t pipe_only, old, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  size_t done = 0;
  int err = 0;
  while (done < size) {
    ssize_t n = emu_sys_write(fd, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == EPIPE && !was_pending) {
    struct timespec zero = {0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (err != 0 && done == 0) {
    errno = err;
    return -1;
  }
  return static_cast<ssize_t>(done);
}

int pipe_close(void* cookie) {
  PipeCookie* c = static_cast<PipeCookie*>(cookie);
  int rc = emu_sys_close(c->fd);
  free(c);
  return rc;
}

}  // namespace

FILE* crt_pipe_stream(int32_t fd, const crt_open_mode* mode) {
  PipeCookie* cookie = static_cast<PipeCookie*>(malloc(sizeof(PipeCookie)));
  if (cookie == nullptr) {
    errno = CRT_ENOMEM;
    return nullptr;
  }
  cookie->fd = fd;
  cookie_io_functions_t io = {pipe_read, pipe_write, nullptr, pipe_close};
  const char* how = (mode->oflag & 3) == _O_RDWR ? "r+" : "w";
  FILE* file = fopencookie(cookie, how, io);
  if (file == nullptr) free(cookie);
  return file;
}
