// Renaming without replacing, atomic where the file system lacks the
// no-replace rename too: every step either claims the new name
// exclusively or fails. A file system with neither links nor a rename of a
// folder over another (exFAT, FAT) leaves one way: the new name is looked
// at, then renamed onto; a folder there is moved entry by entry.
#include "emu/win32/core/rename_no_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/fs_refusals.h"
#include "emu/win32/core/move_folder_entries.h"
#include "emu/win32/core/sys_seam.h"

namespace {

bool same_object(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The last way: a plain rename once the name is seen free. Another process
// that makes an entry there between the look and the rename loses it; such
// a file system offers nothing that closes that window.
int onto_free_name(int from_dir, const char* from, int to_dir, const char* to) {
  struct stat st;
  if (emu_sys_fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return emu_sys_renameat2(from_dir, from, to_dir, to, 0);
}

// The file under a second name that no one else may hold, then without the
// first. When the first cannot go, the second goes again, but only while
// it still names the file: a name another process took meanwhile stays.
// A file system without links is noted as such, when the file is the
// caller's own (another's may be refused a link by the kernel's rule on
// links to others' files, wherever it is).
int by_link(int from_dir, const char* from, int to_dir, const char* to, const struct stat& st) {
  if (emu_fs_refuses(st.st_dev, EMU_FS_NO_LINKS)) return onto_free_name(from_dir, from, to_dir, to);
  if (emu_sys_linkat(from_dir, from, to_dir, to, 0) != 0) {
    if (!emu_fs_link_refused(errno)) return -1;
    if (st.st_uid == geteuid()) emu_fs_note_refusal(st.st_dev, EMU_FS_NO_LINKS);
    return onto_free_name(from_dir, from, to_dir, to);
  }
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
// empty stays. A file system that refuses a folder over another (EPERM:
// FAT through its FUSE driver, which also loses what a renamed folder
// holds) has the folder moved entry by entry into one made at the name,
// and is noted once that worked. The empty folder, and every entry moved,
// stand under the move's record until it ends: a kill leaves the record,
// and the next call on either name takes the empty folder away or puts
// the entries back. EPERM is also the sticky bit's answer to another
// user's folder: only the caller's own goes entry by entry.
int over_own_folder(int from_dir, const char* from, int to_dir, const char* to, const struct stat& st) {
  if (emu_fs_refuses(st.st_dev, EMU_FS_NO_FOLDER_OVER)) return emu_move_folder_entries(from_dir, from, to_dir, to);
  emu_folder_move* record = nullptr;
  if (emu_folder_move_begin(from_dir, from, to_dir, to, &record) != 0) return -1;
  if (emu_sys_mkdirat(to_dir, to, 0700) != 0) {
    const int err = errno;
    emu_folder_move_end(record, 0);
    errno = err;
    return -1;
  }
  if (emu_sys_renameat2(from_dir, from, to_dir, to, 0) == 0) {
    emu_folder_move_end(record, 0);
    return 0;
  }
  const int err = errno;
  const bool removed = emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR) == 0;
  if (err == EPERM && removed && st.st_uid == geteuid()) {
    const int rc = emu_move_folder_entries_recorded(from_dir, from, to_dir, to);
    const int move_err = errno;
    struct stat there;
    // Both names still standing after a failure: the way back broke off.
    emu_folder_move_end(record, rc != 0 && fstatat(to_dir, to, &there, AT_SYMLINK_NOFOLLOW) == 0);
    if (rc == 0) emu_fs_note_refusal(st.st_dev, EMU_FS_NO_FOLDER_OVER);
    errno = move_err;
    return rc;
  }
  // An empty folder that could not go stays under the record; one that
  // another process filled is its own.
  emu_folder_move_end(record, !removed && err != ENOTEMPTY);
  errno = err == ENOTEMPTY ? EEXIST : err;
  return -1;
}

}  // namespace

extern "C" int emu_rename_no_replace(const char* from, const char* to) {
  return emu_rename_no_replace_at(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int emu_rename_no_replace_at(int from_dir, const char* from, int to_dir, const char* to) {
  struct stat st {};
  // Where no volume refused rename flags, the rename names its volume
  // itself; elsewhere a volume known to refuse them is not asked again.
  const bool looked = emu_fs_any_refuses(EMU_FS_NO_RENAME_FLAGS);
  if (looked && fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!looked || !emu_fs_refuses(st.st_dev, EMU_FS_NO_RENAME_FLAGS)) {
    if (emu_sys_renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return 0;
    // EINVAL is also a folder moved into itself: only a file's tells of
    // the volume.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (!looked && fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) emu_fs_note_refusal(st.st_dev, EMU_FS_NO_RENAME_FLAGS);
  }
  // Into itself is refused by identity before any step: moved entry by
  // entry, each level made would be moved again, without end.
  if (S_ISDIR(st.st_mode) && emu_folder_would_hold(&st, to_dir, to)) {
    errno = EINVAL;
    return -1;
  }
  return S_ISDIR(st.st_mode) ? over_own_folder(from_dir, from, to_dir, to, st)
                             : by_link(from_dir, from, to_dir, to, st);
}
