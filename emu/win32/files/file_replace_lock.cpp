// One writer of a file at a time: every replace of an existing file takes a
// write lock on the file itself before it looks for a journal to write
// back, and holds it to its end. It is an fcntl lock of the open file,
// whole-file, and dropped by the kernel when the last descriptor of that
// open file closes. A second writer waits a while, then fails with the
// target untouched. What follows from it:
// - a user who may only read the file can still hold writers off with a
//   read lock, as a reader who denies writing does on Windows; the writer's
//   wait stays bounded all the same;
// - a child forked without exec while a replace runs shares the open file
//   and so keeps the file held until it exits (the descriptor is closed on
//   exec);
// - the calling process's own record locks (fcntl F_SETLK) on the target
//   hold its replace off at once, as no wait ends them, and the replace
//   drops them, as any close of the file does;
// - a rename or removal takes the lock only where a replace left something
//   at or beside the name (settle_name.h): a journal, made before the first
//   byte of a write in place changes and kept to its end, or an old file
//   moved aside. A rename or removal that meets a live write in place after
//   its journal is there waits for it, then fails; one that comes between
//   the writer's lock and its journal goes on, and the writer then writes
//   the file under its new name (or a removed one), as a writer holding a
//   file open does; killed then, it leaves its journal where a later
//   replace of the file finds it only in the caller's own journal folder.
// The thread that took the lock notes the file, so that a second writer on
// it fails at once instead of waiting for itself; whichever thread ends the
// replace forgets the note.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/wait_scale.h"
#include "emu/win32/files/file_replace_internal.h"
#include "emu/win32/files/held_files_internal.h"

namespace {

// A live writer is waited for 2 s, in steps of 10 ms.
constexpr DWORD kWaitMs = 2000;
constexpr useconds_t kStepUs = 10000;

int set_lock(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock);
}

// The targets whose lock a live replace holds, by the thread that took it.
HeldFiles& held_targets() {
  // Never destroyed: a thread may still end a replace while the process
  // exits.
  static HeldFiles* const held = new HeldFiles;
  return *held;
}

// Whether the lock cannot be had here at all: a file system without locks,
// where nobody else's can be seen either.
bool no_locks(int err) { return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS; }

// The target opened for writing, never through a link: -1 with errno. A
// caller who may not write it has errno EACCES (or as the refusal says).
int open_target(const emu_replace* r) {
  return emu_sys_openat(r->dir, r->name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool refused(int err) { return err == EACCES || err == EROFS || err == ETXTBSY; }

// Whether the lock in the way is this process's own record lock (fcntl
// F_SETLK): no wait ends it.
bool own_record_lock(int fd) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == getpid();
}

}  // namespace

extern "C" int emu_replace_lock_target(emu_replace* r) {
  const DWORD wait_ms = emu_wait_scaled(kWaitMs);
  DWORD waited_ms = 0;
  int fd = -1;
  struct stat st;
  for (;;) {
    if (fd < 0) {
      fd = open_target(r);
      if (fd < 0) return refused(errno) ? 0 : errno == ELOOP ? EBUSY : errno;
      const int err = emu_sys_fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EBUSY;
      if (err != 0) {
        close(fd);
        return err;
      }
    }
    const bool mine = held_targets().HeldHere(st.st_dev, st.st_ino);
    const int err = mine ? EWOULDBLOCK : set_lock(fd, F_WRLCK) == 0 ? 0 : errno;
    if (err == 0 || no_locks(err)) {
      // Noted at once: a replace on this thread before the next call must
      // not wait for this one.
      held_targets().Note(&r->target_held, st.st_dev, st.st_ino);
      // The name must still hold the file locked: a writer that held the
      // lock may have put another file there meanwhile, whose lock is the
      // one to take.
      struct stat at;
      const int looked = emu_sys_fstatat(r->dir, r->name, &at, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
      if (looked == 0 && at.st_dev == st.st_dev && at.st_ino == st.st_ino) break;
      held_targets().Forget(&r->target_held);
      // Nothing was written through it: its close has nothing to report.
      close(fd);
      fd = -1;
      if (looked != 0) return looked;
      if (!S_ISREG(at.st_mode)) return EBUSY;
      continue;
    }
    if (err != EAGAIN && err != EACCES && err != EWOULDBLOCK) {
      close(fd);
      return err;
    }
    if (mine || waited_ms >= wait_ms || own_record_lock(fd)) {
      close(fd);
      return EWOULDBLOCK;
    }
    usleep(kStepUs);
    waited_ms += kStepUs / 1000;
  }
  r->lock_fd = fd;
  r->target = st;
  return 0;
}

extern "C" void emu_replace_unlock_target(emu_replace* r) {
  held_targets().Forget(&r->new_held);
  held_targets().Forget(&r->target_held);
  if (r->lock_fd < 0) return;
  // Nothing was written through it: its close has nothing to report.
  close(r->lock_fd);
  r->lock_fd = -1;
}

extern "C" int emu_replace_file_held(int fd) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return 0;
  return probe.l_type != F_UNLCK;
}

extern "C" void emu_replace_hold_file(emu_replace* r, int fd) {
  (void)set_lock(fd, F_RDLCK);
  // Read outside the seam: a failure would only cost a same-thread writer
  // its wait.
  struct stat st;
  if (r->new_held.thread != 0 || fstat(fd, &st) != 0) return;
  held_targets().Note(&r->new_held, st.st_dev, st.st_ino);
}
