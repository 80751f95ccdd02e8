// The replace of a whole file relative to its held folder: a private new
// file, then the target's mode and owner through the descriptor, a sync,
// and a link or rename into place (file_replace.h).
#include "emu/win32/files/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/random.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

constexpr int kTries = 16;

// "/proc/self/fd/N" of a descriptor: a nameless file is linked through it.
void fd_path(int fd, char* out, size_t size) { snprintf(out, size, "/proc/self/fd/%d", fd); }

// The folder of linux_path held: for reading where the user may, so that
// it can be synced, else only as a place (O_PATH). A folder named through
// a link (a share's root, a drive's folder) is the folder it resolves to:
// the caller chose that name, and holding it keeps every later step there
// whatever happens to the link. -1 with errno.
int hold_folder(const char* linux_path, const char* slash, int* readable) {
  const size_t length = slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path);
  // A folder a walk holds is that one, reopened through its descriptor:
  // its name may lead through a link put in place of a folder above.
  const int held = emu_walk_folder_held(linux_path, length);
  if (held == -1) return -1;
  char* folder = held >= 0 ? strdup(".") : strndup(linux_path, length);
  if (folder == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  constexpr int kFlags = O_DIRECTORY | O_CLOEXEC;
  const auto open = [held, folder](int flags) {
    return held >= 0 ? emu_sys_openat(held, folder, flags) : emu_sys_open(folder, flags);
  };
  int fd = open(O_RDONLY | kFlags);
  *readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = open(O_PATH | kFlags);
  const int err = errno;
  free(folder);
  errno = err;
  return fd;
}

// Set once the kernel has refused a link of a descriptor itself (it takes
// one from a caller who may search any folder, and on newer kernels from
// the file's opener): every later link goes the /proc way at once.
std::atomic<bool> g_link_by_fd_refused{false};

// Links the file open as r->fd at name in the folder: through the
// descriptor itself, which costs no lookup, else through its /proc name.
// 0, or -1 with errno.
int link_new_file(const emu_replace* r, const char* name) {
  if (!g_link_by_fd_refused.load(std::memory_order_relaxed)) {
    if (emu_sys_linkat(r->fd, "", r->dir, name, AT_EMPTY_PATH) == 0) return 0;
    // A refusal reads as a missing file; any other error is the link's.
    if (errno != ENOENT) return -1;
  }
  char path[40];
  fd_path(r->fd, path, sizeof path);
  if (emu_sys_linkat(AT_FDCWD, path, r->dir, name, AT_SYMLINK_FOLLOW) != 0) return -1;
  g_link_by_fd_refused.store(true, std::memory_order_relaxed);
  return 0;
}

// A new name in the folder for r's file: ".emu_new_" and 12 letters nobody
// can predict, in r->temp. 0, or an errno value.
int draw_name(emu_replace* r) {
  static const char kPrefix[] = ".emu_new_";
  memcpy(r->temp, kPrefix, sizeof kPrefix - 1);
  char* letters = r->temp + sizeof kPrefix - 1;
  const int err = emu_random_letters(letters, 12);
  letters[12] = '\0';
  return err;
}

// The new file made nameless in the folder, or under an exclusive name
// where the file system cannot. -1 with errno.
int make_new_file(emu_replace* r) {
  const int fd = emu_sys_openat(r->dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  for (int i = 0; i < kTries; ++i) {
    const int err = draw_name(r);
    if (err != 0) {
      r->temp[0] = '\0';
      errno = err;
      return -1;
    }
    const int named = emu_sys_openat(r->dir, r->temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0 || errno != EEXIST) {
      if (named < 0) r->temp[0] = '\0';
      return named;
    }
  }
  r->temp[0] = '\0';
  errno = EEXIST;
  return -1;
}

// Whether the name in the folder is the new file itself (a file another
// process renamed onto it is not).
bool names_new_file(const emu_replace* r, const char* name) {
  struct stat at;
  return !r->in_place && fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && at.st_dev == r->made_dev &&
         at.st_ino == r->made_ino;
}

// Gives the nameless file a name of its own in the folder (to be renamed
// over the target). 0, or an errno value.
int link_under_temp_name(emu_replace* r) {
  for (int i = 0; i < kTries; ++i) {
    int err = draw_name(r);
    if (err == 0 && link_new_file(r, r->temp) == 0) return 0;
    if (err == 0) err = errno;
    if (err != EEXIST) {
      r->temp[0] = '\0';
      return err;
    }
  }
  r->temp[0] = '\0';
  return EEXIST;
}

// The mode, owner and group of the result, through the descriptor: an
// existing target's, else the watched source's mode, else the default a
// new file gets (a move: the source's mode, owner and group). A change of
// owner comes first, since it clears set-id bits; one who may not give
// files away keeps them (EPERM is no failure), and the mode then drops the
// set-id bits, which would serve another owner.
int give_mode(emu_replace* r) {
  const bool moved = (r->flags & EMU_REPLACE_SOURCE_MODE) != 0 && r->watching;
  const struct stat* owner = moved ? &r->watched : r->existed ? &r->target : nullptr;
  mode_t mode;
  if (owner != nullptr || r->watching) {
    mode = (owner != nullptr ? owner : &r->watched)->st_mode & 07777;
  } else {
    const mode_t mask = umask(022);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if ((r->flags & EMU_REPLACE_CARRY_READ_ONLY) != 0 && r->watching && (r->watched.st_mode & S_IWUSR) == 0)
    mode &= ~mode_t{0222};
  struct stat own;
  if (owner != nullptr && fstat(r->fd, &own) != 0) return errno;
  if (owner != nullptr && (own.st_uid != owner->st_uid || own.st_gid != owner->st_gid) &&
      emu_sys_fchown(r->fd, owner->st_uid, owner->st_gid) != 0) {
    if (errno != EPERM) return errno;
    mode &= 01777;
  }
  return emu_sys_fchmod(r->fd, mode) == 0 ? 0 : errno;
}

// The watched source is as it was when the watch began, and is not the
// target itself (which a replace would put out of reach of its readers).
bool source_unchanged(const emu_replace* r) {
  if (!r->watching) return true;
  if (r->existed && r->watched.st_dev == r->target.st_dev && r->watched.st_ino == r->target.st_ino) return false;
  struct stat now;
  if (fstat(r->watch_fd, &now) != 0) return false;
  return now.st_size == r->watched.st_size && now.st_ctim.tv_sec == r->watched.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == r->watched.st_ctim.tv_nsec;
}

// Whether the target is new: the new file is linked in, never renamed
// over a name.
bool links_in(const emu_replace* r) { return !r->existed || (r->flags & EMU_REPLACE_NEW_ONLY) != 0; }

// Links the finished new file in at a new target's name, then closes its
// written descriptor. The file itself is linked in, not whatever its
// temporary name holds by now, and the link fails if a file appeared at
// the name meanwhile. A close that reports lost bytes takes the name away
// again while it still names the new file, so the target is missing as it
// was. ERROR_SUCCESS or the error.
DWORD link_in_and_close(emu_replace* r) {
  if (link_new_file(r, r->name) != 0) return errno == EEXIST ? ERROR_FILE_EXISTS : emu_win32_error_from_errno(errno);
  // A temporary name goes once the file has its own; failing that, the
  // file stays whole under both and release tries again.
  if (r->temp[0] != '\0' && names_new_file(r, r->temp) && emu_sys_unlinkat(r->dir, r->temp, 0) == 0) r->temp[0] = '\0';
  const int written = r->fd;
  r->fd = -1;
  if (emu_sys_close(written) == 0) return ERROR_SUCCESS;
  const DWORD error = emu_win32_error_from_errno(errno);
  if (names_new_file(r, r->name)) emu_sys_unlinkat(r->dir, r->name, 0);
  return error;
}

// Puts the finished new file over an existing target. ERROR_SUCCESS or the
// error; the new file keeps its temporary name (if any) on failure.
DWORD put_in_place(emu_replace* r) {
  if (r->temp[0] == '\0') {
    const int err = link_under_temp_name(r);
    if (err != 0) return emu_win32_error_from_errno(err);
  }
  // What another process renamed onto the temporary's name is never put in
  // place: the names are exchanged, and exchanged back when the target's
  // name turns out not to hold the new file. The old file then goes.
  if (!names_new_file(r, r->temp)) {
    r->temp[0] = '\0';  // not ours to remove
    return ERROR_SHARING_VIOLATION;
  }
  if (emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) return emu_win32_error_from_errno(errno);
    // No exchange here (or the target went): a plain rename.
    if (emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, 0) != 0) return emu_win32_error_from_errno(errno);
    r->temp[0] = '\0';
    return ERROR_SUCCESS;
  }
  if (!names_new_file(r, r->name) || emu_sys_unlinkat(r->dir, r->temp, 0) != 0) {
    const DWORD error = names_new_file(r, r->name) ? emu_win32_error_from_errno(errno) : ERROR_SHARING_VIOLATION;
    emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, RENAME_EXCHANGE);
    return error;
  }
  r->temp[0] = '\0';
  return ERROR_SUCCESS;
}

// Removes the temporary name while it still names the new file; closes and
// frees everything.
void release(emu_replace* r) {
  if (r->temp[0] != '\0' && names_new_file(r, r->temp)) emu_sys_unlinkat(r->dir, r->temp, 0);
  if (r->journal >= 0) emu_sys_close(r->journal);
  if (r->watch_fd >= 0 && !r->watch_held) emu_sys_close(r->watch_fd);
  if (r->fd >= 0) emu_sys_close(r->fd);
  emu_sys_close(r->dir);
  free(r->name);
  free(r);
}

}  // namespace

extern "C" int emu_replace_reopen(int fd, int flags) {
  char path[40];
  fd_path(fd, path, sizeof path);
  return emu_sys_open(path, flags);
}

extern "C" DWORD emu_replace_begin_path(const char* linux_path, uint32_t flags, int64_t expected_size,
                                        emu_replace** out) {
  *out = nullptr;
  const char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') return ERROR_INVALID_NAME;
  emu_replace* r = static_cast<emu_replace*>(calloc(1, sizeof(emu_replace)));
  char* name = strdup(slash + 1);
  if (r == nullptr || name == nullptr) {
    free(r);
    free(name);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  r->name = name;
  r->flags = flags;
  r->fd = r->journal = r->watch_fd = -1;
  r->dir = hold_folder(linux_path, slash, &r->dir_readable);
  if (r->dir < 0) {
    const DWORD error = emu_path_errno_error(errno == ELOOP ? ENOTDIR : errno, linux_path);
    free(r->name);
    free(r);
    return error;
  }
  r->existed = (flags & EMU_REPLACE_SEEN_MISSING) == 0 && fstatat(r->dir, r->name, &r->target, 0) == 0;
  DWORD error = ERROR_SUCCESS;
  if (r->existed && S_ISDIR(r->target.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (r->existed && (flags & EMU_REPLACE_NEW_ONLY) != 0) {
    error = ERROR_FILE_EXISTS;
  } else if (r->existed && (flags & EMU_REPLACE_IN_PLACE) != 0 && r->target.st_nlink > 1) {
    // Other names must see the new bytes.
    const int err = emu_replace_journal_begin(r, expected_size);
    if (err != 0) error = emu_win32_error_from_errno(err);
  } else if ((r->fd = make_new_file(r)) >= 0) {
    struct stat made;
    if (fstat(r->fd, &made) == 0) {
      r->made_dev = made.st_dev;
      r->made_ino = made.st_ino;
    } else {
      error = emu_win32_error_from_errno(errno);
    }
  } else {
    const int err = errno;
    // A folder that takes no new file, holding a target the user may
    // write: that target is written in place.
    if (err == EACCES && r->existed && (flags & EMU_REPLACE_IN_PLACE) != 0 &&
        emu_mode_allows(&r->target, FALSE, TRUE)) {
      const int journal_err = emu_replace_journal_begin(r, expected_size);
      if (journal_err != 0) error = emu_win32_error_from_errno(journal_err);
    } else {
      error = emu_path_errno_error(err, linux_path);
    }
  }
  if (error != ERROR_SUCCESS) {
    release(r);
    return error;
  }
  *out = r;
  return ERROR_SUCCESS;
}

extern "C" void emu_replace_watch_fd(emu_replace* r, int fd) {
  // A descriptor of its own: the caller may close the source before the
  // commit, and its number could then name another file.
  if (r->watch_fd >= 0 && !r->watch_held) emu_sys_close(r->watch_fd);
  r->watch_held = 0;
  r->watch_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  r->watching = r->watch_fd >= 0 && fstat(r->watch_fd, &r->watched) == 0;
}

extern "C" void emu_replace_watch_held_fd(emu_replace* r, int fd, const struct stat* st) {
  if (r->watch_fd >= 0 && !r->watch_held) emu_sys_close(r->watch_fd);
  r->watch_held = 1;
  r->watch_fd = fd;
  if (st != nullptr) r->watched = *st;
  r->watching = st != nullptr || fstat(fd, &r->watched) == 0;
}

extern "C" int emu_replace_fd(const emu_replace* r) { return r->fd; }

extern "C" BOOL emu_replace_in_place(const emu_replace* r) { return r->in_place ? TRUE : FALSE; }

extern "C" BOOL emu_replace_target_existed(const emu_replace* r) { return r->existed ? TRUE : FALSE; }

extern "C" DWORD emu_replace_commit(emu_replace* r) {
  DWORD error = source_unchanged(r) ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
  if (r->in_place) {
    if (error == ERROR_SUCCESS) {
      const int err = emu_replace_journal_commit(r);
      if (err != 0) error = emu_win32_error_from_errno(err);
    }
    if (error != ERROR_SUCCESS && emu_replace_journal_roll_back(r) != 0) error = ERROR_WRITE_FAULT;
    release(r);
    return error;
  }
  if (error == ERROR_SUCCESS) {
    const int err = give_mode(r);
    if (err != 0) error = emu_win32_error_from_errno(err);
  }
  // The bytes reach the disk before they replace a file, so that a crash
  // leaves the old file or the new one, never an empty one.
  const bool sync = r->existed || (r->flags & EMU_REPLACE_WRITE_THROUGH) != 0;
  if (error == ERROR_SUCCESS && sync && emu_sys_fsync(r->fd) != 0) error = emu_win32_error_from_errno(errno);
  if (error == ERROR_SUCCESS && links_in(r)) {
    error = link_in_and_close(r);
  } else if (error == ERROR_SUCCESS) {
    // The written descriptor is closed before the file replaces the
    // target, so that a close reporting lost bytes fails the replace with
    // the target untouched; a read-only one of the same file stands in
    // for it.
    const int reader = emu_replace_reopen(r->fd, O_RDONLY | O_CLOEXEC);
    if (reader < 0) {
      error = emu_win32_error_from_errno(errno);
    } else {
      const int written = r->fd;
      r->fd = reader;
      if (emu_sys_close(written) != 0) error = emu_win32_error_from_errno(errno);
    }
    if (error == ERROR_SUCCESS) error = put_in_place(r);
  }
  // The new name is made durable too. A failed sync of the folder is
  // answered, though the file is whole and in place by then: the caller
  // learns that the change may not survive a crash.
  if (error == ERROR_SUCCESS && sync && r->dir_readable && emu_sys_fsync(r->dir) != 0)
    error = emu_win32_error_from_errno(errno);
  release(r);
  return error;
}

extern "C" DWORD emu_replace_abort(emu_replace* r) {
  if (r == nullptr) return ERROR_SUCCESS;
  const DWORD error = r->in_place && emu_replace_journal_roll_back(r) != 0 ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
  release(r);
  return error;
}
