// The locks on a named mutex's file: a read lock on byte 1 for every
// process that has the mutex, the owner's write lock on byte 0, and in
// byte 0 itself '1' while an owner holds it, so that the next owner can
// tell that the last one's process ended without releasing it. The locks
// belong to the open file (F_OFD_*), so they are dropped when the process
// ends, and never mix with the process-wide record locks of other code.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/mutex_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace {

constexpr off_t kOwnerByte = 0;
constexpr off_t kPresenceByte = 1;

struct flock range(short type, off_t start) {
  struct flock l = {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = start;
  l.l_len = 1;
  return l;
}

int lock(int fd, int command, short type, off_t start) {
  struct flock l = range(type, start);
  int rc;
  do {
    rc = fcntl(fd, command, &l);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

uint64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

void nap_ms(uint64_t ms) {
  timespec t = {};
  t.tv_sec = static_cast<time_t>(ms / 1000);
  t.tv_nsec = static_cast<decltype(t.tv_nsec)>(ms % 1000 * 1000000u);
  nanosleep(&t, nullptr);
}

// The owner's mark: '1' from the moment an owner has the lock until it
// releases it.
bool marked(int fd) {
  char mark = 0;
  return emu_sys_pread(fd, &mark, 1, kOwnerByte) == 1 && mark == '1';
}

void mark(int fd, char value) {
  // A mark that cannot be written only loses the abandoned report.
  ssize_t written = emu_sys_pwrite(fd, &value, 1, kOwnerByte);
  (void)written;
}

DWORD take_presence(int fd, bool create, bool take_owner, bool* existed) {
  // No other process may test or take the presence lock meanwhile.
  if (flock(fd, LOCK_EX) != 0) return emu_win32_error_from_errno(errno);
  struct flock probe = range(F_WRLCK, kPresenceByte);
  DWORD error = ERROR_SUCCESS;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    error = emu_win32_error_from_errno(errno);
  } else {
    *existed = probe.l_type != F_UNLCK;
    if (!*existed && !create) {
      error = ERROR_FILE_NOT_FOUND;
    } else if (lock(fd, F_OFD_SETLK, F_RDLCK, kPresenceByte) != 0) {
      error = emu_win32_error_from_errno(errno);
    } else if (!*existed && take_owner) {
      // Nobody else has the mutex, so the owner's lock is free.
      if (lock(fd, F_OFD_SETLK, F_WRLCK, kOwnerByte) == 0)
        mark(fd, '1');
      else
        error = emu_win32_error_from_errno(errno);
    }
  }
  flock(fd, LOCK_UN);
  return error;
}

}  // namespace

namespace emu_mutex {

DWORD open_file(const std::string& path, bool create, bool take_owner, int* fd, bool* existed) {
  *existed = false;
  const int file = emu_sys_open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (file < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : emu_win32_error_from_errno(errno);
  struct stat st;
  DWORD error = fstat(file, &st) != 0  ? emu_win32_error_from_errno(errno)
                : !S_ISREG(st.st_mode) ? ERROR_ACCESS_DENIED
                                       : take_presence(file, create, take_owner, existed);
  if (error != ERROR_SUCCESS) {
    emu_sys_close(file);
    return error;
  }
  *fd = file;
  return ERROR_SUCCESS;
}

DWORD lock_owner(int fd, DWORD milliseconds, DWORD* error) {
  if (milliseconds == INFINITE) {
    if (lock(fd, F_OFD_SETLKW, F_WRLCK, kOwnerByte) != 0) {
      *error = emu_win32_error_from_errno(errno);
      return WAIT_FAILED;
    }
  } else {
    // No lock call takes a time limit: try, and nap a little longer each
    // time (up to 20 ms) until the time is up.
    const uint64_t deadline = now_ms() + milliseconds;
    for (uint64_t nap = 1; lock(fd, F_OFD_SETLK, F_WRLCK, kOwnerByte) != 0; nap = nap < 20 ? nap * 2 : 20) {
      if (errno != EAGAIN && errno != EACCES) {
        *error = emu_win32_error_from_errno(errno);
        return WAIT_FAILED;
      }
      const uint64_t now = now_ms();
      if (now >= deadline) return WAIT_TIMEOUT;
      nap_ms(deadline - now < nap ? deadline - now : nap);
    }
  }
  const bool abandoned = marked(fd);
  mark(fd, '1');
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

void unlock_owner(int fd) {
  mark(fd, '0');
  lock(fd, F_OFD_SETLK, F_UNLCK, kOwnerByte);
}

}  // namespace emu_mutex
