// A replace written in place, as a database's rollback journal keeps a
// page: the target's old bytes are copied to a private nameless file first
// and the new size reserved, so a failure (a full disk included) can put
// the old bytes back, and the other names of the file see either.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// The journal: nameless where the temporary folder (TMPDIR, else /tmp)
// allows, else an exclusive name there removed at once. Owner-only either
// way. -1 with errno.
int open_journal() {
  const char* folder = getenv("TMPDIR");
  if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
  const int fd = emu_sys_open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  char name[PATH_MAX];
  if (snprintf(name, sizeof name, "%s/.emu_journal_XXXXXX", folder) >= static_cast<int>(sizeof name)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int named = mkostemp(name, O_CLOEXEC);
  if (named >= 0) unlink(name);
  return named;
}

// Copies size bytes of in to out, both from offset 0. 0, or an errno value.
int copy_all(int in, int out, int64_t size) {
  char* buffer = static_cast<char*>(malloc(kChunk));
  if (buffer == nullptr) return ENOMEM;
  int err = 0;
  for (int64_t at = 0; at < size && err == 0;) {
    const size_t want = size - at < static_cast<int64_t>(kChunk) ? static_cast<size_t>(size - at) : kChunk;
    const ssize_t got = emu_sys_pread(in, buffer, want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      err = got < 0 ? errno : EIO;
      break;
    }
    for (ssize_t put = 0; put < got && err == 0;) {
      const ssize_t w = emu_sys_pwrite(out, buffer + put, static_cast<size_t>(got - put), at + put);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0)
        err = w < 0 ? errno : EIO;
      else
        put += w;
    }
    at += got;
  }
  free(buffer);
  return err;
}

}  // namespace

extern "C" int emu_replace_journal_begin(emu_replace* r, int64_t expected_size) {
  r->fd = emu_sys_openat(r->dir, r->name, O_RDWR | O_CLOEXEC);
  if (r->fd < 0) return errno;
  struct stat st;
  if (fstat(r->fd, &st) != 0) return errno;
  // Only the target as it was found is written: another file renamed or
  // linked in at its name since (another user's link to one of ours) is
  // left as it is.
  if (st.st_dev != r->target.st_dev || st.st_ino != r->target.st_ino) return EBUSY;
  r->old_size = st.st_size;
  const int written = open_journal();
  if (written < 0) return errno;
  int err = copy_all(r->fd, written, r->old_size);
  // The journal is kept read-only and its written descriptor closed now,
  // while nothing is changed: a close that reports lost bytes stops the
  // write in place before it begins, and no close after the new bytes are
  // whole can lose any.
  if (err == 0 && (r->journal = emu_replace_reopen(written, O_RDONLY | O_CLOEXEC)) < 0) err = errno;
  if (emu_sys_close(written) != 0 && err == 0) err = errno;
  // The space of the new bytes is reserved before any is written, without
  // changing the size, so a full disk is met here with nothing changed.
  if (err == 0 && expected_size > r->old_size &&
      emu_sys_fallocate(r->fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(expected_size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    err = errno;
  if (err == 0) r->in_place = 1;
  return err;
}

extern "C" int emu_replace_journal_commit(emu_replace* r) {
  const off_t end = emu_sys_lseek(r->fd, 0, SEEK_CUR);
  if (end < 0) return errno;
  if (emu_sys_ftruncate(r->fd, end) != 0 || emu_sys_fsync(r->fd) != 0) return errno;
  // The written descriptor is closed here, checked, so that a close that
  // reports lost bytes fails the replace; the file stays held as a place,
  // through which a roll-back opens it again.
  const int place = emu_replace_reopen(r->fd, O_PATH | O_CLOEXEC);
  if (place < 0) return errno;
  const int written = r->fd;
  r->fd = place;
  r->fd_closed = 1;
  return emu_sys_close(written) == 0 ? 0 : errno;
}

extern "C" int emu_replace_journal_roll_back(emu_replace* r) {
  const int fd = r->fd_closed ? emu_replace_reopen(r->fd, O_WRONLY | O_CLOEXEC) : r->fd;
  if (fd < 0) return errno;
  int err = copy_all(r->journal, fd, r->old_size);
  if (err == 0 && (emu_sys_ftruncate(fd, static_cast<off_t>(r->old_size)) != 0 || emu_sys_fsync(fd) != 0)) err = errno;
  if (fd != r->fd && emu_sys_close(fd) != 0 && err == 0) err = errno;
  return err;
}
