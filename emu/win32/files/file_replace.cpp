// The replace of a whole file relative to its held folder: a private new
// file, then the target's mode and owner through the descriptor, a sync,
// and a link or rename into place (file_replace.h).
#include "emu/win32/files/file_replace.h"

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "emu/win32/core/fs_refusals.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/random.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace_internal.h"
#include "emu/win32/files/trusted_links_internal.h"

namespace {

constexpr int kTries = 16;

// give_mode's answer when the new file cannot take the target's owner.
constexpr int kOwnerNotKept = -1;

// "/proc/self/fd/N" of a descriptor: a nameless file is linked through it.
void fd_path(int fd, char* out, size_t size) { snprintf(out, size, "/proc/self/fd/%d", fd); }

// Set once the kernel has refused a link of a descriptor itself (it takes
// one from a caller who may search any folder, and on newer kernels from
// the file's opener): every later link goes the /proc way at once.
std::atomic<bool> g_link_by_fd_refused{false};

int link_by_copy(emu_replace* r, const char* name);

// A file system without links (exFAT, FAT) has no nameless files either:
// the new file has its temporary name, which it gives up for name where
// nothing is (the name is seen free, then renamed onto). 0, or -1 with
// errno (EEXIST when name is taken).
int rename_new_file(emu_replace* r, const char* name) {
  if (r->temp[0] == '\0') {
    errno = EPERM;
    return -1;
  }
  if (emu_rename_no_replace_at(r->dir, r->temp, r->dir, name) != 0) return -1;
  r->temp[0] = '\0';
  return 0;
}

// Links the file open as r->fd at name in the folder: through the
// descriptor itself, which costs no lookup, else through its /proc name,
// else (no /proc) as a named copy; where the file system has no links, by
// its temporary name. 0, or -1 with errno.
int link_new_file(emu_replace* r, const char* name) {
  if (emu_fs_refuses(r->made_dev, EMU_FS_NO_LINKS)) return rename_new_file(r, name);
  // The file system refused the link itself (either way of linking meets
  // that): the temporary name goes over instead.
  const auto linkless = [r, name] {
    emu_fs_note_refusal(r->made_dev, EMU_FS_NO_LINKS);
    return rename_new_file(r, name);
  };
  if (!g_link_by_fd_refused.load(std::memory_order_relaxed)) {
    if (emu_sys_linkat(r->fd, "", r->dir, name, AT_EMPTY_PATH) == 0) return 0;
    if (emu_fs_link_refused(errno) && r->temp[0] != '\0') return linkless();
    // A refusal reads as a missing file; any other error is the link's.
    if (errno != ENOENT) return -1;
  }
  char path[40];
  fd_path(r->fd, path, sizeof path);
  if (emu_sys_linkat(AT_FDCWD, path, r->dir, name, AT_SYMLINK_FOLLOW) == 0) {
    g_link_by_fd_refused.store(true, std::memory_order_relaxed);
    return 0;
  }
  if (emu_fs_link_refused(errno) && r->temp[0] != '\0') return linkless();
  return errno == ENOENT ? link_by_copy(r, name) : -1;
}

// The name in the folder for one of the replace's own files (side: its
// kind, ".emu_new"), in out (NAME_MAX + 1 bytes): on the first try the
// one made from the target's name, where the next replace looks for what
// a killed one left; on later tries (another user's entry holds that one)
// the side, "_" and 12 letters nobody can predict. 0, or an errno value.
int draw_name_into(const emu_replace* r, char* out, const char* side, int attempt) {
  if (attempt == 0) {
    emu_side_name(r->name, side, out);
    return 0;
  }
  const size_t length = strlen(side);
  memcpy(out, side, length);
  out[length] = '_';
  char* letters = out + length + 1;
  const int err = emu_random_letters(letters, 12);
  letters[12] = '\0';
  return err;
}

// A new name for r's file, in r->temp. 0, or an errno value.
int draw_name(emu_replace* r, int attempt) { return draw_name_into(r, r->temp, ".emu_new", attempt); }

// The new file made nameless in the folder, or under an exclusive name
// where the file system cannot. -1 with errno.
int make_new_file(emu_replace* r) {
  const int fd = emu_sys_openat(r->dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  for (int i = 0; i < kTries; ++i) {
    const int err = draw_name(r, i);
    if (err != 0) {
      r->temp[0] = '\0';
      errno = err;
      return -1;
    }
    const int named = emu_sys_openat(r->dir, r->temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0) emu_replace_hold_file(r, named);
    if (named >= 0 || errno != EEXIST) {
      if (named < 0) r->temp[0] = '\0';
      return named;
    }
    // A killed replace of a new target may have left its file there.
    if (i == 0 && !r->existed) {
      const int cleared = emu_replace_clear_dead_sides(r);
      if (cleared != 0) {
        r->temp[0] = '\0';
        errno = cleared;
        return -1;
      }
      const int again = emu_sys_openat(r->dir, r->temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (again >= 0) emu_replace_hold_file(r, again);
      if (again >= 0 || errno != EEXIST) {
        if (again < 0) r->temp[0] = '\0';
        return again;
      }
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
  return !r->in_place && emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && at.st_dev == r->made_dev &&
         at.st_ino == r->made_ino;
}

// Whether the name in the folder holds the file of the identity.
bool names_file(const emu_replace* r, const char* name, dev_t dev, ino_t ino) {
  struct stat at;
  return emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && at.st_dev == dev && at.st_ino == ino;
}

// Whether the name holds the file of the identity: 1, 0 (another file or
// none), or -1 with errno when its status cannot be read.
int holds_file(const emu_replace* r, const char* name, dev_t dev, ino_t ino) {
  struct stat at;
  if (emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
  return at.st_dev == dev && at.st_ino == ino ? 1 : 0;
}

int holds_new_file(const emu_replace* r, const char* name) { return holds_file(r, name, r->made_dev, r->made_ino); }

// Removes the name while it holds the file of the identity; a status read
// or a removal that fails is asked a second time. true once it is gone.
bool remove_if_holds(const emu_replace* r, const char* name, dev_t dev, ino_t ino) {
  for (int i = 0; i < 2; ++i) {
    const int held = holds_file(r, name, dev, ino);
    if (held == 0) return false;
    if (held == 1 && emu_sys_unlinkat(r->dir, name, 0) == 0) return true;
  }
  return false;
}

// Syncs the folder where the user may read it (a folder held as a place
// only cannot be synced): 0, or an errno value.
int sync_folder(const emu_replace* r) { return r->dir_readable && emu_sys_fsync(r->dir) != 0 ? errno : 0; }

// Where /proc is missing, a nameless file cannot be linked by one who may
// not search every folder: its bytes, mode and owner go to a new file made
// exclusively at name, which takes its place as the new file. 0, or -1
// with errno (EEXIST when name is taken).
int link_by_copy(emu_replace* r, const char* name) {
  struct stat st;
  if (emu_sys_fstat(r->fd, &st) != 0) return -1;
  if (st.st_nlink != 0) {
    errno = ENOENT;
    return -1;
  }
  const int named = emu_sys_openat(r->dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (named < 0) return -1;
  struct stat made;
  int err = emu_replace_copy_bytes(r->fd, 0, named, 0, st.st_size);
  if (err == 0 && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
      emu_sys_fchown(named, st.st_uid, st.st_gid) != 0)
    err = errno;
  if (err == 0 && emu_sys_fchmod(named, st.st_mode & 07777) != 0) err = errno;
  if (err == 0 && emu_sys_fsync(named) != 0) err = errno;
  if (err == 0 && emu_sys_fstat(named, &made) != 0) err = errno;
  if (err != 0) {
    if (emu_sys_fstat(named, &made) == 0 && names_file(r, name, made.st_dev, made.st_ino))
      emu_sys_unlinkat(r->dir, name, 0);
    emu_sys_close(named);
    errno = err;
    return -1;
  }
  emu_sys_close(r->fd);
  r->fd = named;
  r->made_dev = made.st_dev;
  r->made_ino = made.st_ino;
  return 0;
}

// The new file opened anew with flags: through its /proc name, else
// through its temporary name while that still names it. -1 with errno.
int reopen_new_file(const emu_replace* r, int flags) {
  const int fd = emu_replace_reopen(r->fd, flags);
  if (fd >= 0 || errno != ENOENT || r->temp[0] == '\0') return fd;
  const int named = emu_sys_openat(r->dir, r->temp, flags | O_NOFOLLOW);
  struct stat st;
  if (named >= 0 && (emu_sys_fstat(named, &st) != 0 || st.st_dev != r->made_dev || st.st_ino != r->made_ino)) {
    emu_sys_close(named);
    errno = EBUSY;
    return -1;
  }
  return named;
}

// Gives the nameless file a name of its own in the folder (to be renamed
// over the target). 0, or an errno value.
int link_under_temp_name(emu_replace* r) {
  emu_replace_hold_file(r, r->fd);
  for (int i = 0; i < kTries; ++i) {
    int err = draw_name(r, i);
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
// owner comes first, since it clears set-id bits. 0, kOwnerNotKept when
// the target's owner cannot be given (unless the caller owns the target's
// place: EMU_REPLACE_CALLER_OWNS), or an errno value.
int give_mode(emu_replace* r) {
  const bool moved = (r->flags & EMU_REPLACE_SOURCE_MODE) != 0 && r->watching;
  const bool stays_callers = moved || (r->flags & EMU_REPLACE_CALLER_OWNS) != 0;
  const struct stat* owner = moved ? &r->watched : r->existed ? &r->target : nullptr;
  mode_t mode;
  if (owner != nullptr || r->watching) {
    mode = (owner != nullptr ? owner : &r->watched)->st_mode & 07777;
  } else {
    const mode_t mask = umask(022);
    umask(mask);
    mode = (r->flags & EMU_REPLACE_OWNER_ONLY) != 0 ? 0600 : 0666 & ~mask;
  }
  if ((r->flags & EMU_REPLACE_CARRY_READ_ONLY) != 0 && r->watching && (r->watched.st_mode & S_IWUSR) == 0)
    mode &= ~mode_t{0222};
  struct stat own;
  if (owner != nullptr && fstat(r->fd, &own) != 0) return errno;
  if (owner != nullptr && (own.st_uid != owner->st_uid || own.st_gid != owner->st_gid) &&
      emu_sys_fchown(r->fd, owner->st_uid, owner->st_gid) != 0) {
    if (errno != EPERM) return errno;
    // A target is written in place instead; a moved file is the mover's,
    // and so is the new file of a target that is the caller's own: its
    // set-id bits dropped, and its group's bits too unless the group could
    // be kept, so that no other group gains them.
    if (!stays_callers) return kOwnerNotKept;
    const bool group_kept =
        own.st_gid == owner->st_gid || emu_sys_fchown(r->fd, static_cast<uid_t>(-1), owner->st_gid) == 0;
    mode &= group_kept ? 01777 : 01707;
  }
  if (emu_sys_fchmod(r->fd, mode) == 0) return 0;
  // A file system that keeps no modes refuses them all: a new file serves
  // when it is no more open than asked. Where no mode can be set at all
  // (FAT: ENOSYS), every file shows the mount's one mode, and the file that
  // replaces another serves too, its owner's bits aside, when it opens
  // nothing more to others.
  const int refused = errno;
  const bool keeps_none = refused == ENOSYS || refused == EOPNOTSUPP;
  if ((refused != EPERM && !keeps_none) || (r->existed && !keeps_none)) return refused;
  if (fstat(r->fd, &own) != 0) return errno;
  const mode_t wider = own.st_mode & 07777 & ~mode;
  return (keeps_none ? wider & 077 : wider) == 0 ? 0 : refused;
}

// The watched source is as it was when the watch began, and is not the
// target itself (which a replace would put out of reach of its readers).
bool source_unchanged(const emu_replace* r) {
  if (!r->watching) return true;
  if (r->existed && r->watched.st_dev == r->target.st_dev && r->watched.st_ino == r->target.st_ino) return false;
  struct stat now;
  if (emu_sys_fstat(r->watch_fd, &now) != 0) return false;
  return now.st_size == r->watched.st_size && now.st_ctim.tv_sec == r->watched.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == r->watched.st_ctim.tv_nsec;
}

// Whether the target is new: the new file is linked in, never renamed
// over a name.
bool links_in(const emu_replace* r) { return !r->existed || (r->flags & EMU_REPLACE_NEW_ONLY) != 0; }

// Links the finished new file in at a new target's name, then closes its
// written descriptor. The file itself is linked in, not whatever its
// temporary name holds by now, and the link fails if a file appeared at
// the name meanwhile. A close that reports lost bytes, or a failed sync of
// the folder where the new name must reach the disk (sync), takes the name
// away again while it still names the new file, so the target is missing
// as it was; a later writer's file found there instead stands, and so
// does the answer of success. ERROR_SUCCESS or the error.
DWORD link_in_and_close(emu_replace* r, bool sync) {
  if (link_new_file(r, r->name) != 0) return errno == EEXIST ? ERROR_FILE_EXISTS : emu_win32_error_from_errno(errno);
  // A temporary name goes once the file has its own; failing that, the
  // file stays whole under both and release tries again.
  if (r->temp[0] != '\0' && !r->in_place && remove_if_holds(r, r->temp, r->made_dev, r->made_ino)) r->temp[0] = '\0';
  const int written = r->fd;
  r->fd = -1;
  int err = emu_sys_close(written) == 0 ? 0 : errno;
  if (err == 0 && sync) err = sync_folder(r);
  if (err == 0) return ERROR_SUCCESS;
  const int held = holds_new_file(r, r->name);
  if (held == 0) return ERROR_SUCCESS;
  if (held == 1) emu_sys_unlinkat(r->dir, r->name, 0);
  return emu_win32_error_from_errno(err);
}

// What a replace took out of the target's name: the identity of the old
// file, kept under a second name until the folder is synced.
struct TakenOut {
  bool known;
  struct stat st;
};

// The old file's second name goes while it still names that file; it is
// asked a second time before a disk that refuses keeps it.
void drop_taken_out(const emu_replace* r, const char* name, const TakenOut& out) {
  if (out.known) remove_if_holds(r, name, out.st.st_dev, out.st.st_ino);
}

// The name no longer holds the new file: a later writer has put its own
// there (or a file renamed onto the temporary's name before the exchange,
// which could as well have been renamed onto the target). That file is the
// last writer's and stays; what this replace took out goes once the folder
// is synced (the later writer synced it too, before removing what it took
// out), and the answer is success.
DWORD followed(emu_replace* r, const char* kept, const TakenOut& out) {
  (void)sync_folder(r);
  drop_taken_out(r, kept, out);
  return ERROR_SUCCESS;
}

// Before the commit point, after an exchange: the old file is exchanged
// back while the name still holds the new file, and the error answered
// with the target as it was. What the exchange back brings out must be
// the new file: a later writer's, put in place just before, goes back to
// the name and stands.
DWORD exchange_back(emu_replace* r, int err, const TakenOut& out) {
  if (holds_new_file(r, r->name) == 0) return followed(r, r->temp, out);
  if (emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, RENAME_EXCHANGE) != 0) return emu_win32_error_from_errno(err);
  if (holds_new_file(r, r->temp) == 0 && emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, RENAME_EXCHANGE) == 0)
    return followed(r, r->temp, out);
  return emu_win32_error_from_errno(err);
}

// Gives the file at from the target's name unless another file takes the
// name first: a link and then the removal of from where the file system
// has links, else a rename that replaces nothing (on a file system with
// neither, a plain rename once the name is seen free). 0, or an errno value
// (EEXIST: the name was taken).
int name_unless_taken(const emu_replace* r, const char* from, bool links) {
  if (links) {
    struct stat st;
    if (emu_sys_fstatat(r->dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (emu_sys_linkat(r->dir, from, r->dir, r->name, 0) != 0) return errno;
    remove_if_holds(r, from, st.st_dev, st.st_ino);
    return 0;
  }
  return emu_rename_no_replace_at(r->dir, from, r->dir, r->name) == 0 ? 0 : errno;
}

// Moves what holds the target's name to a fresh name, in moved (NAME_MAX +
// 1 bytes). 0, or an errno value.
int move_off_name(const emu_replace* r, char* moved) {
  int err = EEXIST;
  for (int i = 0; i < kTries && err == EEXIST; ++i) {
    err = draw_name_into(r, moved, ".emu_off", i);
    if (err != 0) break;
    err = emu_sys_renameat2(r->dir, r->name, r->dir, moved, RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (err == EINVAL || err == ENOSYS) err = emu_sys_renameat2(r->dir, r->name, r->dir, moved, 0) == 0 ? 0 : errno;
  }
  return err;
}

// Before the commit point, after a plain rename over the target: the new
// file leaves the name first, for a fresh name, and the old file then takes
// the name only while nothing holds it, so that a later writer's file put
// there meanwhile is never replaced. What was moved off the name and is not
// the new file (a later writer's) goes back to the name while nothing holds
// it. The error, with the target as it was; success when a later writer's
// file holds the name (followed).
DWORD put_old_back(emu_replace* r, int err, const char* kept, const TakenOut& out, bool links) {
  char moved[NAME_MAX + 1];
  const int off = move_off_name(r, moved);
  // The name holds nothing: another process removed the new file after
  // it was put in place.
  if (off == ENOENT) return followed(r, kept, out);
  // Failing that, the old bytes stay under the second name.
  if (off != 0) return emu_win32_error_from_errno(err);
  const int ours = holds_new_file(r, moved);
  if (ours == 1) {
    const int back = name_unless_taken(r, kept, links);
    remove_if_holds(r, moved, r->made_dev, r->made_ino);
    if (back == EEXIST) return followed(r, kept, out);
    return emu_win32_error_from_errno(err);
  }
  // A later writer's file: back to the name unless a still later one holds
  // it, whose file then stands.
  struct stat later;
  const bool known = emu_sys_fstatat(r->dir, moved, &later, AT_SYMLINK_NOFOLLOW) == 0;
  if (name_unless_taken(r, moved, links) == EEXIST && known) remove_if_holds(r, moved, later.st_dev, later.st_ino);
  return followed(r, kept, out);
}

// Where the file system has no exchange: the old file takes a second name
// first, an unpredictable one, and the new file is then renamed over the
// target, so that the old file stays whole until the folder is synced, the
// commit point. A failure before it puts the old file back (put_old_back);
// after it the second name goes. A file system without hard links moves
// the old file aside instead (the name is missing meanwhile). ERROR_SUCCESS
// or the error.
DWORD rename_over(emu_replace* r) {
  char kept[NAME_MAX + 1];
  bool aside = false;
  int err = EEXIST;
  for (int i = 0; i < kTries && err == EEXIST; ++i) {
    err = draw_name_into(r, kept, ".emu_old", i);
    if (err == 0 && emu_fs_refuses(r->made_dev, EMU_FS_NO_LINKS)) err = EPERM;
    if (err == 0 && emu_sys_linkat(r->dir, r->name, r->dir, kept, 0) != 0) err = errno;
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) {
      aside = true;
      err = emu_sys_renameat2(r->dir, r->name, r->dir, kept, 0) == 0 ? 0 : errno;
    }
  }
  // The target went meanwhile: the new file is a new target's.
  if (err == ENOENT) return link_in_and_close(r, true);
  if (err != 0) return emu_win32_error_from_errno(err);
  TakenOut out{};
  out.known = emu_sys_fstatat(r->dir, kept, &out.st, AT_SYMLINK_NOFOLLOW) == 0;
  if (out.known && emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, 0) == 0) {
    r->temp[0] = '\0';
  } else {
    // The second name just made goes again (moved aside: back to its name
    // unless a later writer's file holds it, which then stands).
    err = errno;
    if (!aside)
      emu_sys_unlinkat(r->dir, kept, 0);
    else if (name_unless_taken(r, kept, false) == EEXIST)
      drop_taken_out(r, kept, out);
    return emu_win32_error_from_errno(err);
  }
  err = sync_folder(r);
  if (err == 0) {
    drop_taken_out(r, kept, out);
    return ERROR_SUCCESS;
  }
  return put_old_back(r, err, kept, out, !aside);
}

// Puts the finished new file over an existing target. The names are
// exchanged, so that the old file stays whole under the temporary name
// until the folder is synced: that sync is the commit point. A failure
// before it exchanges back while the name still holds the new file, and
// answers the error with the target as it was; after it the old file goes
// and the call succeeds. A replace whose file no longer holds the name
// after its exchange has been followed by a later writer, whose file
// stays, never exchanged back (followed). ERROR_SUCCESS or the error; the
// new file keeps its temporary name (if any) on failure, for release to
// remove.
DWORD put_in_place(emu_replace* r) {
  if (r->temp[0] == '\0') {
    const int err = link_under_temp_name(r);
    if (err != 0) return emu_win32_error_from_errno(err);
  }
  // A file another process renamed onto the temporary's name is not put in
  // place by this replace (its own name, not this one's to remove).
  const int ours = holds_new_file(r, r->temp);
  if (ours < 0) return emu_win32_error_from_errno(errno);
  if (ours == 0) {
    r->temp[0] = '\0';
    return ERROR_SHARING_VIOLATION;
  }
  if (emu_fs_refuses(r->made_dev, EMU_FS_NO_RENAME_FLAGS)) return rename_over(r);
  if (emu_sys_renameat2(r->dir, r->temp, r->dir, r->name, RENAME_EXCHANGE) != 0) {
    // The target went: the new file is a new target's.
    if (errno == ENOENT) return link_in_and_close(r, true);
    if (errno != EINVAL && errno != ENOSYS) return emu_win32_error_from_errno(errno);
    emu_fs_note_refusal(r->made_dev, EMU_FS_NO_RENAME_FLAGS);
    return rename_over(r);
  }
  // What the exchange took out: the target, or a file another process put
  // at its name just before, which this replace then follows.
  TakenOut out{};
  out.known = emu_sys_fstatat(r->dir, r->temp, &out.st, AT_SYMLINK_NOFOLLOW) == 0;
  int err = out.known ? 0 : errno;
  const int held = out.known ? holds_new_file(r, r->name) : -1;
  if (held == 0) {
    const DWORD answer = followed(r, r->temp, out);
    r->temp[0] = '\0';
    return answer;
  }
  if (err == 0 && held < 0) err = errno;
  if (err == 0) err = sync_folder(r);
  if (err != 0) return exchange_back(r, err, out);
  // Past the commit point the answer stands.
  drop_taken_out(r, r->temp, out);
  r->temp[0] = '\0';
  return ERROR_SUCCESS;
}

// Removes the temporary name while it still names the new file; closes and
// frees everything.
void release(emu_replace* r) {
  if (r->temp[0] != '\0' && !r->in_place) remove_if_holds(r, r->temp, r->made_dev, r->made_ino);
  if (r->journal >= 0) emu_sys_close(r->journal);
  if (r->watch_fd >= 0 && !r->watch_held) emu_sys_close(r->watch_fd);
  if (r->fd >= 0) emu_sys_close(r->fd);
  emu_replace_unlock_target(r);
  emu_sys_close(r->dir);
  free(r->name);
  free(r);
}

// The new file could not take the target's owner and group: the target
// is written in place under the journal instead, its bytes read from the
// new file, so that owner, group, mode and other names all stay. The new
// file and its name go. 0, or an errno value (in place or not, as the
// journal's beginning left r).
int write_in_place_instead(emu_replace* r) {
  if (!emu_mode_allows(&r->target, FALSE, TRUE)) return EACCES;
  struct stat st;
  if (fstat(r->fd, &st) != 0) return errno;
  if (r->temp[0] != '\0' && names_new_file(r, r->temp)) emu_sys_unlinkat(r->dir, r->temp, 0);
  r->temp[0] = '\0';
  const int made = r->fd;
  r->fd = -1;
  int err = emu_replace_journal_begin(r, st.st_size);
  if (err == 0) err = emu_replace_copy_bytes(made, 0, r->fd, 0, st.st_size);
  if (err == 0 && emu_sys_lseek(r->fd, st.st_size, SEEK_SET) < 0) err = errno;
  emu_sys_close(made);
  return err;
}

// The target's mode set, through its descriptor while it is open for
// writing, else through its name (no link followed, the target's identity
// checked). 0, or an errno value.
int set_target_mode(const emu_replace* r, mode_t mode) {
  if (!r->fd_closed) return emu_sys_fchmod(r->fd, mode) == 0 ? 0 : errno;
  const int fd = emu_sys_openat(r->dir, r->name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int err = emu_sys_fstat(fd, &st) != 0                                      ? errno
            : st.st_dev != r->target.st_dev || st.st_ino != r->target.st_ino ? EBUSY
                                                                             : 0;
  if (err == 0 && emu_sys_fchmod(fd, mode) != 0) err = errno;
  emu_sys_close(fd);
  return err;
}

// The commit of a write in place: a read-only source makes the target
// read-only too, then the journal's commit; a failure writes the old
// bytes back and gives the old mode back. Frees r.
DWORD commit_in_place(emu_replace* r, DWORD error) {
  const mode_t old_mode = r->target.st_mode & 07777;
  mode_t mode = old_mode;
  if ((r->flags & EMU_REPLACE_CARRY_READ_ONLY) != 0 && r->watching && (r->watched.st_mode & S_IWUSR) == 0)
    mode &= ~mode_t{0222};
  if (error == ERROR_SUCCESS && mode != old_mode) {
    const int err = set_target_mode(r, mode);
    if (err != 0) error = emu_win32_error_from_errno(err);
  }
  if (error == ERROR_SUCCESS) {
    const int err = emu_replace_journal_commit(r);
    if (err != 0) error = emu_win32_error_from_errno(err);
  }
  if (error != ERROR_SUCCESS) {
    if (emu_replace_journal_roll_back(r) != 0) error = ERROR_WRITE_FAULT;
    if (mode != old_mode) set_target_mode(r, old_mode);
  }
  release(r);
  return error;
}

}  // namespace

extern "C" emu_replace* emu_replace_new(const char* name, uint32_t flags) {
  emu_replace* r = static_cast<emu_replace*>(calloc(1, sizeof(emu_replace)));
  char* copy = strdup(name);
  if (r == nullptr || copy == nullptr) {
    free(r);
    free(copy);
    return nullptr;
  }
  r->name = copy;
  r->flags = flags;
  r->fd = r->journal = r->watch_fd = r->lock_fd = r->dir = -1;
  r->folder_private = -1;
  return r;
}

extern "C" int emu_replace_reopen(int fd, int flags) {
  char path[40];
  fd_path(fd, path, sizeof path);
  return emu_sys_open(path, flags);
}

// The folder of linux_path held: for reading where the user may, so that
// it can be synced, else only as a place (O_PATH). A folder named through
// a link (a share's root, a drive's folder) is the folder it resolves to:
// the caller chose that name, and holding it keeps every later step there
// whatever happens to the link. Only links no other user could have put
// on the way are followed (trusted_links_internal.h); *links counts them.
// -1 with errno.
extern "C" int emu_replace_hold_folder(const char* linux_path, const char* slash, int* readable, int* links) {
  const size_t length = slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path);
  // A folder a walk holds is that one, reopened through its descriptor:
  // its name may lead through a link put in place of a folder above.
  const int held = emu_walk_folder_held(linux_path, length, nullptr);
  if (held == -1) return -1;
  char* folder = held >= 0 ? strdup(".") : strndup(linux_path, length);
  if (folder == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  int fd;
  if (held >= 0) {
    constexpr int kFlags = O_DIRECTORY | O_CLOEXEC;
    fd = emu_sys_openat(held, folder, O_RDONLY | kFlags);
    *readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = emu_sys_openat(held, folder, O_PATH | kFlags);
  } else {
    fd = emu_open_folder_trusting_links(folder, readable, links);
  }
  const int err = errno;
  free(folder);
  errno = err;
  return fd;
}

namespace {

DWORD begin_at(const char* linux_path, uint32_t flags, int64_t expected_size, emu_replace** out, int links);

// The target's name is a link: the replace writes the file it names, in
// that file's folder, as a copy through the link would, unless the link
// is one another user could have put there (emu_trusted_link_text). The
// link is read from one descriptor of it; a file put at its name since
// its status was read is begun again. ERROR_SUCCESS with *out, or the
// error.
DWORD begin_through_link(const emu_replace* r, const char* linux_path, const char* slash, uint32_t flags,
                         int64_t expected_size, emu_replace** out, int links) {
  if (links >= EMU_LINKS_MAX) return emu_win32_error_from_errno(ELOOP);
  const int link = emu_sys_openat(r->dir, r->name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return emu_path_errno_error(errno, linux_path);
  struct stat st;
  char text[PATH_MAX];
  ssize_t n = emu_sys_fstat(link, &st) == 0 ? 0 : -1;
  if (n == 0 && S_ISLNK(st.st_mode)) n = emu_trusted_link_text(r->dir, link, &st, text, sizeof text);
  const int err = errno;
  emu_sys_close(link);
  if (n < 0) return emu_path_errno_error(err, linux_path);
  if (n == 0) return begin_at(linux_path, flags, expected_size, out, links + 1);
  std::string next;
  try {
    next = text[0] == '/' ? std::string(text)
                          : std::string(linux_path, static_cast<size_t>(slash - linux_path) + 1) + text;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return begin_at(next.c_str(), flags, expected_size, out, links + 1);
}

DWORD begin_at(const char* linux_path, uint32_t flags, int64_t expected_size, emu_replace** out, int links) {
  *out = nullptr;
  const int links_given = links;
  const char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') return ERROR_INVALID_NAME;
  emu_replace* r = emu_replace_new(slash + 1, flags);
  if (r == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  r->dir = emu_replace_hold_folder(linux_path, slash, &r->dir_readable, &links);
  if (r->dir < 0) {
    const DWORD error = emu_path_errno_error(errno == ELOOP ? ENOTDIR : errno, linux_path);
    free(r->name);
    free(r);
    return error;
  }
  r->existed =
      (flags & EMU_REPLACE_SEEN_MISSING) == 0 && emu_sys_fstatat(r->dir, r->name, &r->target, AT_SYMLINK_NOFOLLOW) == 0;
  if (!r->existed && (flags & EMU_REPLACE_SEEN_MISSING) == 0 && errno != ENOENT) {
    // A target whose status cannot be read is not taken for a missing one.
    const DWORD error = emu_path_errno_error(errno, linux_path);
    release(r);
    return error;
  }
  if (r->existed && S_ISLNK(r->target.st_mode)) {
    const DWORD error = begin_through_link(r, linux_path, slash, flags, expected_size, out, links);
    release(r);
    return error;
  }
  DWORD error = ERROR_SUCCESS;
  // One writer at a time: the lock comes before anything is decided, and
  // what a killed writer left beside the target goes under it.
  int locked = 0;
  if (r->existed && S_ISREG(r->target.st_mode)) {
    locked = emu_replace_lock_target(r);
    // A target renamed or removed before its lock leaves a name with
    // nothing there: the new file is a new target's.
    if (locked == ENOENT) {
      r->existed = false;
      locked = 0;
    } else if (locked == 0 && r->lock_fd >= 0) {
      locked = emu_replace_clear_dead_sides(r);
    }
  }
  // A writer stopped half-way through a write in place left the old bytes
  // beside the target: they go back first.
  int recovered = 0;
  if (locked != 0) {
    error = locked == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : emu_path_errno_error(locked, linux_path);
  } else if (r->existed && !S_ISDIR(r->target.st_mode) && (recovered = emu_replace_journal_recover(r)) != 0) {
    error = recovered == EIO ? ERROR_WRITE_FAULT : emu_win32_error_from_errno(recovered);
  } else if (r->existed && S_ISDIR(r->target.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (r->existed && (flags & EMU_REPLACE_NEW_ONLY) != 0) {
    error = ERROR_FILE_EXISTS;
  } else if (r->existed && (flags & EMU_REPLACE_IN_PLACE) != 0 && r->target.st_nlink > 1) {
    // Other names must see the new bytes.
    const int err = emu_replace_journal_begin(r, expected_size);
    if (err != 0) error = emu_win32_error_from_errno(err);
  } else if ((r->fd = make_new_file(r)) >= 0) {
    struct stat made {};
    if (emu_sys_fstat(r->fd, &made) != 0) {
      error = emu_win32_error_from_errno(errno);
      // Asked a second time, so that release can tell a temporary name
      // that still holds the file and take it away (none matches 0, 0).
      if (emu_sys_fstat(r->fd, &made) != 0) made = {};
    }
    r->made_dev = made.st_dev;
    r->made_ino = made.st_ino;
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
  // A name missing since a killed replace moved its old file aside gets it
  // back first, and the replace begins again with that file as its target.
  // Only a file system without links moves a file aside, and one that makes
  // a nameless file has them: a new target there costs no look.
  int put_back = 0;
  const bool may_be_aside = !r->existed && (r->temp[0] != '\0' || emu_fs_refuses(r->made_dev, EMU_FS_NO_LINKS));
  const int aside = may_be_aside ? emu_replace_put_back_aside(r, &put_back) : 0;
  if (aside != 0 || put_back) {
    release(r);
    if (aside != 0) return emu_path_errno_error(aside, linux_path);
    return begin_at(linux_path, flags & ~EMU_REPLACE_SEEN_MISSING, expected_size, out, links_given);
  }
  *out = r;
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" DWORD emu_replace_begin_path(const char* linux_path, uint32_t flags, int64_t expected_size,
                                        emu_replace** out) {
  return begin_at(linux_path, flags, expected_size, out, 0);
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
  if (error == ERROR_SUCCESS && !r->in_place) {
    int err = give_mode(r);
    if (err == kOwnerNotKept) err = write_in_place_instead(r);
    if (err != 0) error = emu_win32_error_from_errno(err);
  }
  if (r->in_place) return commit_in_place(r, error);
  // The bytes reach the disk before they replace a file, so that a crash
  // leaves the old file or the new one, never an empty one.
  const bool sync = r->existed || (r->flags & EMU_REPLACE_WRITE_THROUGH) != 0;
  if (error == ERROR_SUCCESS && sync && emu_sys_fsync(r->fd) != 0) error = emu_win32_error_from_errno(errno);
  if (error == ERROR_SUCCESS && links_in(r)) {
    error = link_in_and_close(r, sync);
  } else if (error == ERROR_SUCCESS) {
    // A name first, through which the file opens again where /proc is
    // missing. The written descriptor is closed before the file replaces
    // the target, so that a close reporting lost bytes fails the replace
    // with the target untouched; a read-only one of the same file stands
    // in for it.
    if (r->temp[0] == '\0') {
      const int err = link_under_temp_name(r);
      if (err != 0) error = emu_win32_error_from_errno(err);
    }
    const int reader = error == ERROR_SUCCESS ? reopen_new_file(r, O_RDONLY | O_CLOEXEC) : -1;
    if (error == ERROR_SUCCESS && reader < 0) {
      error = emu_win32_error_from_errno(errno);
    } else if (reader >= 0) {
      // Held before the written descriptor's read lock goes with it.
      emu_replace_hold_file(r, reader);
      const int written = r->fd;
      r->fd = reader;
      if (emu_sys_close(written) != 0) error = emu_win32_error_from_errno(errno);
    }
    if (error == ERROR_SUCCESS) error = put_in_place(r);
  }
  release(r);
  return error;
}

extern "C" DWORD emu_replace_abort(emu_replace* r) {
  if (r == nullptr) return ERROR_SUCCESS;
  const DWORD error = r->in_place && emu_replace_journal_roll_back(r) != 0 ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
  release(r);
  return error;
}
