// Renaming without replacing, atomic where the file system lacks the
// no-replace rename too: every step either claims the new name
// exclusively or fails.
#include "emu/win32/core/rename_no_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "emu/win32/core/sys_seam.h"

namespace {

bool same_object(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file under a second name that no one else may hold, then without the
// first. When the first cannot go, the second goes again, but only while
// it still names the file: a name another process took meanwhile stays.
int by_link(const char* from, const char* to, const struct stat& st) {
  if (emu_sys_link(from, to) != 0) return -1;
  if (emu_sys_unlink(from) == 0) return 0;
  const int err = errno;
  struct stat now;
  if (emu_sys_lstat(to, &now) == 0 && same_object(now, st)) emu_sys_unlink(to);
  errno = err;
  return -1;
}

// A folder has no second link; it may be renamed over an empty folder
// only, so one made here first claims the name, and anything put into it
// meanwhile makes the rename fail (ENOTEMPTY) rather than be lost. A
// failed rename takes the empty folder away again; one that is no longer
// empty stays.
int over_own_folder(const char* from, const char* to) {
  if (emu_sys_mkdir(to, 0700) != 0) return -1;
  if (emu_sys_rename(from, to) == 0) return 0;
  const int err = errno;
  emu_sys_rmdir(to);
  errno = err == ENOTEMPTY ? EEXIST : err;
  return -1;
}

}  // namespace

extern "C" int emu_rename_no_replace(const char* from, const char* to) {
  if (emu_sys_renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL is also a folder moved into itself: the fallbacks fail the same
  // way for it.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;
  if (emu_sys_lstat(from, &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? over_own_folder(from, to) : by_link(from, to, st);
}
