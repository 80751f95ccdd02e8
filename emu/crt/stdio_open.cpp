// Streams over open descriptors: a file's passes the system-call seam, a
// pipe's or socket's for writing never raises SIGPIPE, others are glibc's.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

FILE* crt_stream_over_fd(int32_t fd, const crt_open_mode* mode, uint32_t extra_flags, pid_t child) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    errno = CRT_EBADF;
    return nullptr;
  }
  crt_stream* entry = crt_stream_new(mode->stream_flags | extra_flags, fd, child);
  if (entry == nullptr) return nullptr;
  bool writes = (mode->oflag & 3) != _O_RDONLY;
  FILE* file;
  if (S_ISREG(st.st_mode))
    file = crt_seam_stream(fd, mode, &entry->seam);
  else if (writes && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
    file = crt_pipe_stream(fd, mode);
  else
    file = fdopen(fd, mode->stdio_mode);
  if (file == nullptr) {
    int err = crt_errno_from_linux(errno);
    free(entry);
    errno = err;
    return nullptr;
  }
  // glibc learns the position of a stream over a descriptor only at its
  // first seek, and until then asks the system for it at every ftell;
  // a read-only stream of a file is told at once.
  if (!writes && S_ISREG(st.st_mode)) {
    const int saved = errno;
    fseeko(file, 0, SEEK_CUR);
    errno = saved;
  }
  crt_stream_insert(entry, file);
  return file;
}
