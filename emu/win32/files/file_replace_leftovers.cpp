// What a replace killed half-way leaves beside its target, under the names
// it takes there (emu_side_name): the new file before it is put in
// place, the old one after an exchange, the old one's second name where
// the file system has no exchange, the new one moved off the name. The
// next replace of the target removes them before it decides anything: the
// caller's own files only, and only those no live replace holds (its
// writers' lock on the old file, its read lock on the new one). A second
// name of the target itself is a dead replace's: a live one would hold the
// lock this one holds. A second name of another file is nobody's leftover.
//
// Where the file system has no links, the old file is moved aside before
// the new one takes the name: a replace killed in between leaves the name
// missing and the old file only at its ".emu_old" name. It is put back
// before anything else looks at the name, never removed.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

constexpr const char* kSides[] = {".emu_new", ".emu_old", ".emu_off"};

bool same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the file at name when it is a dead replace's: 0, ENOENT when
// nothing is there, or the errno value of a step that failed.
int clear_side(const emu_replace* r, const char* name) {
  struct stat at;
  if (emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISREG(at.st_mode) || at.st_uid != geteuid()) return 0;
  const bool target = r->existed && same(at, r->target);
  if (!target && at.st_nlink > 1) return 0;
  if (!target) {
    const int fd = emu_sys_openat(r->dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ELOOP ? 0 : errno;
    struct stat st;
    const int err = emu_sys_fstat(fd, &st) != 0 ? errno : 0;
    const bool dead = err == 0 && same(st, at) && !emu_replace_file_held(fd);
    emu_sys_close(fd);
    if (!dead) return err;
  }
  // Only the file looked at goes: another put at the name meanwhile stays.
  struct stat now;
  if (emu_sys_fstatat(r->dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (same(now, at) && emu_sys_unlinkat(r->dir, name, 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

// Whether a dead replace's moved-aside old file is at its side name.
bool aside_there(const emu_replace* r) {
  char name[NAME_MAX + 1];
  emu_side_name(r->name, ".emu_old", name);
  struct stat at;
  return emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

}  // namespace

extern "C" int emu_replace_put_back_aside(emu_replace* r, int* put_back) {
  *put_back = 0;
  char name[NAME_MAX + 1];
  emu_side_name(r->name, ".emu_old", name);
  struct stat at;
  if (emu_sys_fstatat(r->dir, name, &at, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  // Only the caller's own file of one name: a second name is no moved
  // file, and another user's entry is not the caller's to move.
  if (!S_ISREG(at.st_mode) || at.st_uid != geteuid() || at.st_nlink != 1) return 0;
  const int fd = emu_sys_openat(r->dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ELOOP ? 0 : errno;
  struct stat st;
  int err = emu_sys_fstat(fd, &st) != 0 ? errno : 0;
  // A live replace holds its old file's writers' lock: it puts it back
  // itself.
  const bool dead = err == 0 && same(st, at) && !emu_replace_file_held(fd);
  emu_sys_close(fd);
  if (!dead) return err;
  // Nothing taken: a file made at the name meanwhile stands.
  if (emu_rename_no_replace_at(r->dir, name, r->dir, r->name) != 0)
    return errno == EEXIST || errno == ENOENT ? 0 : errno;
  *put_back = 1;
  // The old file at its name must outlive a crash as the move aside did.
  if (r->dir_readable && emu_sys_fsync(r->dir) != 0) return errno;
  return 0;
}

extern "C" int emu_replace_clear_dead_sides(emu_replace* r) {
  char name[NAME_MAX + 1];
  bool cleared = false;
  // With the name missing, a moved-aside old file may be the only copy of
  // its bytes, and what is beside it the only copy of the new ones.
  if (!r->existed && aside_there(r)) return 0;
  for (const char* suffix : kSides) {
    emu_side_name(r->name, suffix, name);
    const int err = clear_side(r, name);
    if (err == ENOENT) continue;
    if (err != 0) return err;
    cleared = true;
  }
  // A second name of the target gone, its count of names is read again:
  // it no longer makes the target be written in place.
  struct stat st;
  if (!cleared || r->lock_fd < 0) return 0;
  if (emu_sys_fstat(r->lock_fd, &st) != 0) return errno;
  if (same(st, r->target)) r->target = st;
  return 0;
}
