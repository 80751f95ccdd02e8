// Seeks that refuse a position beyond the caller's width before moving.
#include "emu/win32/files/seek_within.h"

#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/sys_seam.h"

namespace {

off_t fail(int error) {
  errno = error;
  return -1;
}

// Moves fd to base + offset when that lies in [0, limit]; fd stands at from.
off_t seek_to(int fd, off_t base, off_t offset, off_t from, off_t limit) {
  off_t to;
  if (__builtin_add_overflow(base, offset, &to)) return fail(EOVERFLOW);
  if (to < 0) return fail(EINVAL);
  if (to > limit) return fail(EOVERFLOW);
  return to == from ? from : emu_sys_lseek(fd, to, SEEK_SET);
}

}  // namespace

extern "C" off_t emu_seek_within(int fd, off_t offset, int whence, off_t limit) {
  if (limit >= INT64_MAX) return emu_sys_lseek(fd, offset, whence);  // every position fits
  if (whence == SEEK_SET) return offset > limit ? fail(EOVERFLOW) : emu_sys_lseek(fd, offset, SEEK_SET);
  const off_t from = emu_sys_lseek(fd, 0, SEEK_CUR);
  if (from < 0) return -1;
  if (whence == SEEK_CUR) return seek_to(fd, from, offset, from, limit);
  // The end of a file is its size; a device's end is known only by going
  // there, and a position past the limit is put back at once.
  if (whence == SEEK_END) {
    struct stat st;
    if (emu_sys_fstat(fd, &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) return seek_to(fd, st.st_size, offset, from, limit);
  }
  const off_t to = emu_sys_lseek(fd, offset, whence);
  if (to < 0 || to <= limit) return to;
  if (emu_sys_lseek(fd, from, SEEK_SET) < 0) return -1;
  return fail(EOVERFLOW);
}
