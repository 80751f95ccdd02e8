// MoveFileA/W and MoveFileExA/W: a rename on one file system, a copy and a
// removal across two when allowed. A name inside a folder a walk holds is
// renamed relative to that folder.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// The source's name (a Linux path, or an entry of a held folder) with its
// last component as the new name spells it: the target of a rename that
// changes letter case only.
char* respelled(const char* src_path, const char* new_full) {
  const char* slash = strrchr(src_path, '/');
  const char* last = strrchr(new_full, '\\');
  if (slash == nullptr) return strdup(last + 1);
  const size_t dir_len = static_cast<size_t>(slash - src_path);
  const size_t last_len = strlen(last + 1);
  char* out = static_cast<char*>(malloc(dir_len + 1 + last_len + 1));
  if (out == nullptr) return nullptr;
  memcpy(out, src_path, dir_len + 1);
  memcpy(out + dir_len + 1, last + 1, last_len + 1);
  return out;
}

DWORD rename_error(int err, const char* dst_path) {
  switch (err) {
    case EEXIST:
    case ENOTEMPTY: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_SHARING_VIOLATION;  // a directory into itself
    case EISDIR:
    case ENOTDIR: return ERROR_ACCESS_DENIED;
    default: return emu_path_errno_error(err, dst_path);
  }
}

// Across file systems: a copy, then the original removed. When the original
// cannot be removed the copy stays where it landed: it may have replaced a
// target whose old bytes are gone, and removing it would lose them both.
// The call then fails with the removal's error, and the bytes are in both
// places.
DWORD move_by_copy(const emu_file_name& from, const struct stat& src, const emu_file_name& to, DWORD flags) {
  if (S_ISDIR(src.st_mode)) return ERROR_NOT_SAME_DEVICE;
  DWORD error = emu_copy_file_data(from.linux_path, &src, to.linux_path, (flags & MOVEFILE_REPLACE_EXISTING) == 0,
                                   nullptr, nullptr, nullptr, (flags & MOVEFILE_WRITE_THROUGH) != 0, TRUE);
  if (error == ERROR_FILE_EXISTS) return ERROR_ALREADY_EXISTS;
  if (error == ERROR_SUCCESS && emu_sys_unlink(from.linux_path) != 0) error = emu_win32_error_from_errno(errno);
  return error;
}

// Each name is its folder's descriptor and its entry there: a folder a
// walk holds, or the process's directory and the whole path.
struct At {
  int dir;
  const char* entry;
};

DWORD move(const emu_file_name& from, const emu_file_name& to, DWORD flags) {
  At a{AT_FDCWD, from.linux_path}, b{AT_FDCWD, to.linux_path};
  if ((a.dir = emu_walk_parent(from.linux_path, &a.entry)) == -1) return emu_path_errno_error(errno, from.linux_path);
  if ((b.dir = emu_walk_parent(to.linux_path, &b.entry)) == -1) return emu_path_errno_error(errno, to.linux_path);
  struct stat src, dst;
  if (fstatat(a.dir, a.entry, &src, AT_SYMLINK_NOFOLLOW) != 0) return emu_path_errno_error(errno, from.linux_path);
  if ((from.dir_syntax || to.dir_syntax) && !S_ISDIR(src.st_mode)) return ERROR_INVALID_NAME;
  if (from.is_root || to.is_root) return ERROR_ACCESS_DENIED;
  if (fstatat(b.dir, b.entry, &dst, AT_SYMLINK_NOFOLLOW) == 0) {
    if (strcmp(from.linux_path, to.linux_path) == 0) {
      // The same entry: a change of letter case, or nothing to do.
      const char* last = strrchr(from.linux_path, '/') + 1;
      const char* wanted = strrchr(to.full, '\\') + 1;
      if (strcmp(last, wanted) == 0) return ERROR_SUCCESS;
      char* target = respelled(a.entry, to.full);
      if (target == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
      // Another entry made under the new spelling meanwhile stays.
      const int rc = emu_rename_no_replace_at(a.dir, a.entry, a.dir, target);
      const int err = errno;
      free(target);
      return rc == 0 ? ERROR_SUCCESS : rename_error(err, to.linux_path);
    }
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return ERROR_ALREADY_EXISTS;
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || (!S_ISLNK(dst.st_mode) && (dst.st_mode & S_IWUSR) == 0))
      return ERROR_ACCESS_DENIED;
    if (emu_sys_renameat2(a.dir, a.entry, b.dir, b.entry, 0) == 0) return ERROR_SUCCESS;
  } else if (errno != ENOENT) {
    return emu_path_errno_error(errno, to.linux_path);
  } else if (emu_rename_no_replace_at(a.dir, a.entry, b.dir, b.entry) == 0) {
    // No target was there: one made meanwhile is not replaced.
    return ERROR_SUCCESS;
  }
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0) return move_by_copy(from, src, to, flags);
  return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : rename_error(errno, to.linux_path);
}

BOOL move_file(const char* existing, const char* new_name, DWORD flags) {
  emu_file_name from = {nullptr, nullptr, 0, 0}, to = {nullptr, nullptr, 0, 0};
  DWORD error = emu_file_name_resolve(existing, &from);
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve(new_name, &to);
  if (error == ERROR_SUCCESS) error = move(from, to, flags);
  emu_file_name_free(&from);
  emu_file_name_free(&to);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

// Delayed moves need a restart this system never has.
bool refused(DWORD flags) {
  if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) == 0) return false;
  SetLastError(ERROR_NOT_SUPPORTED);
  return true;
}

}  // namespace

extern "C" BOOL MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags) {
  if (refused(flags)) return FALSE;
  return emu_through_acp_names(existing, new_name, FALSE,
                               [flags](const char* a, const char* b) { return move_file(a, b, flags); });
}

extern "C" BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags) {
  if (refused(flags)) return FALSE;
  return emu_through_wide_names(existing, new_name, FALSE,
                                [flags](const char* a, const char* b) { return move_file(a, b, flags); });
}

extern "C" BOOL MoveFileA(LPCSTR existing, LPCSTR new_name) {
  return MoveFileExA(existing, new_name, MOVEFILE_COPY_ALLOWED);
}

extern "C" BOOL MoveFileW(LPCWSTR existing, LPCWSTR new_name) {
  return MoveFileExW(existing, new_name, MOVEFILE_COPY_ALLOWED);
}
