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
int by_link(int from_dir, const char* from, int to_dir, const char* to, const struct stat& st) {
  if (emu_sys_linkat(from_dir, from, to_dir, to, 0) != 0) return -1;
  if (emu_sys_unlinkat(from_dir, from, 0) == 0) return 0;
  const int err = errno;
  struct stat now;
  if (fstatat(to_dir, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && same_object(now, st)) emu_sys_unlinkat(to_dir, to, 0);
  errno = err;
  return -1;
}

// A folder has no second link; it may be renamed over an empty folder
// only, so one made here first claims the name, and anything put into it
// meanwhile makes the rename fail (ENOTEMPTY) rather than be lost. A
// failed rename takes the empty folder away again; one that is no longer
// empty stays.
int over_own_folder(int from_dir, const char* from, int to_dir, const char* to) {
  if (emu_sys_mkdirat(to_dir, to, 0700) != 0) return -1;
  if (emu_sys_renameat2(from_dir, from, to_dir, to, 0) == 0) return 0;
  const int err = errno;
  emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR);
  errno = err == ENOTEMPTY ? EEXIST : err;
  return -1;
}

}  // namespace

extern "C" int emu_rename_no_replace(const char* from, const char* to) {
  return emu_rename_no_replace_at(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int emu_rename_no_replace_at(int from_dir, const char* from, int to_dir, const char* to) {
  if (emu_sys_renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL is also a folder moved into itself: the fallbacks fail the same
  // way for it.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;
  if (fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  return S_ISDIR(st.st_mode) ? over_own_folder(from_dir, from, to_dir, to) : by_link(from_dir, from, to_dir, to, st);
}
