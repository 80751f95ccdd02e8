// Whether an open stream's file could have been put there by another
// user: theirs, in a folder anyone but its owner may write to.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/crt/crt_no_link.h"
#include "emu/crt/crt_stdio.h"
#include "emu/win32/core/sys_seam.h"

extern "C" int crt_stream_planted(FILE* stream) {
  const int fd = stream != nullptr ? _fileno(stream) : -1;
  struct stat file;
  if (fd < 0 || emu_sys_fstat(fd, &file) != 0) return 0;
  if (file.st_uid == geteuid() || file.st_uid == 0) return 0;
  // The folder the open file is in, from the descriptor: the name it was
  // opened by may have changed since.
  char link[32], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 1;  // not to be told: taken for planted
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  if (slash == nullptr) return 1;
  slash == path ? slash[1] = '\0' : * slash = '\0';
  struct stat folder;
  if (emu_sys_stat(path, &folder) != 0) return 1;
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? 1 : 0;
}
