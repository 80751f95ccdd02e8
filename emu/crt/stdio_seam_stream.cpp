// Streams over files: glibc's buffering over reads, writes, seeks and a
// close that pass the system-call seam, so that a test can make a stream's
// write or close fail. glibc reaches the descriptor only through these
// functions, a buffer at a time, so a byte read costs what it did.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"

// position is where the descriptor stands, as far as this stream moved it,
// or -1 when unknown: glibc asks a cookie stream's seek for the position at
// every ftell, and a known position answers without a system call.
struct crt_seam_cookie {
  int fd;
  off64_t position;
};

namespace {

// The access bits of glibc's FILE flags (stable since the first libio):
// a reopened stream takes those of its new mode.
constexpr int kNoReads = 0x4;
constexpr int kNoWrites = 0x8;
constexpr int kEofSeen = 0x10;
constexpr int kErrSeen = 0x20;
constexpr int kAppending = 0x1000;

ssize_t seam_read(void* cookie, char* buffer, size_t size) {
  crt_seam_cookie* c = static_cast<crt_seam_cookie*>(cookie);
  for (;;) {
    const ssize_t n = emu_sys_read(c->fd, buffer, size);
    if (n >= 0) {
      if (c->position >= 0) c->position += n;
      return n;
    }
    if (errno != EINTR) return n;
  }
}

// Writes everything it can. A count short of size is glibc's sign of a
// failure (errno tells which); a negative answer it would take for a huge
// count and go on writing, so nothing written at all answers 0. A
// descriptor opened for appending writes at the end, wherever it stood, so
// the position is asked again after a write.
ssize_t seam_write(void* cookie, const char* buffer, size_t size) {
  crt_seam_cookie* c = static_cast<crt_seam_cookie*>(cookie);
  const int fd = c->fd;
  c->position = -1;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = emu_sys_write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int seam_seek(void* cookie, off64_t* at, int whence) {
  crt_seam_cookie* c = static_cast<crt_seam_cookie*>(cookie);
  if (whence == SEEK_CUR && *at == 0 && c->position >= 0) {
    *at = c->position;
    return 0;
  }
  const off_t to = emu_sys_lseek(c->fd, *at, whence);
  if (to < 0) return -1;
  c->position = to;
  *at = to;
  return 0;
}

int seam_close(void* cookie) {
  crt_seam_cookie* c = static_cast<crt_seam_cookie*>(cookie);
  const int rc = c->fd >= 0 ? emu_sys_close(c->fd) : 0;
  free(c);
  return rc;
}

int access_flags(const crt_open_mode* mode) {
  const bool both = mode->stdio_mode[1] == '+';
  switch (mode->stdio_mode[0]) {
    case 'r': return both ? 0 : kNoWrites;
    case 'a': return kAppending | (both ? 0 : kNoReads);
    default: return both ? 0 : kNoReads;
  }
}

}  // namespace

FILE* crt_seam_stream(int32_t fd, const crt_open_mode* mode, crt_seam_cookie** cookie_out) {
  crt_seam_cookie* cookie = static_cast<crt_seam_cookie*>(malloc(sizeof(crt_seam_cookie)));
  if (cookie == nullptr) {
    errno = CRT_ENOMEM;
    return nullptr;
  }
  cookie->fd = fd;
  cookie->position = -1;
  cookie_io_functions_t io = {seam_read, seam_write, seam_seek, seam_close};
  FILE* file = fopencookie(cookie, mode->stdio_mode, io);
  if (file == nullptr) {
    free(cookie);
    return nullptr;
  }
  *cookie_out = cookie;
  return file;
}

int crt_seam_stream_reopen(FILE* file, crt_seam_cookie* cookie, int32_t fd, const crt_open_mode* mode) {
  // Pending output goes to the old file first (its failure is ignored, as
  // freopen does); the flush also drops what was read ahead.
  fflush(file);
  const int old = cookie->fd;
  cookie->fd = fd;
  cookie->position = -1;
  emu_sys_close(old);
  file->_flags = (file->_flags & ~(kNoReads | kNoWrites | kAppending | kEofSeen | kErrSeen)) | access_flags(mode);
  file->_mode = 0;  // no orientation yet
  // Starts the buffers afresh at the new file's start.
  return fseeko(file, 0, SEEK_SET);
}
