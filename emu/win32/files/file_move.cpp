// MoveFileA/W and MoveFileExA/W: a rename on one file system, a copy and a
// removal across two when allowed. A name inside a folder a walk holds is
// renamed relative to that folder.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/random.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/rename_respell.h"
#include "emu/win32/core/side_name.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/settle_name.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// The source's name (a Linux path, or an entry of a held folder) with its
// last component as the new name spells it: the target of a rename that
// changes letter case only.
char* respelled(const char* src_path, const char* new_full) {
  const size_t dir_len = emu_name_folder_length(src_path);
  const char* last = strrchr(new_full, '\\') + 1;
  const size_t last_len = strlen(last);
  char* out = static_cast<char*>(malloc(dir_len + last_len + 1));
  if (out == nullptr) return nullptr;
  memcpy(out, src_path, dir_len);
  memcpy(out + dir_len, last, last_len + 1);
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

// Removes the file at path only while it is the file of status was (links
// followed), unchanged: it is first renamed aside to a name nobody can
// predict, where no change by its name reaches it, then checked, and
// removed or put back. ERROR_SHARING_VIOLATION when it changed (it stays),
// else the removal's answer.
DWORD remove_as_copied(const char* path, const struct stat& was) {
  const size_t length = strlen(path);
  char* aside = static_cast<char*>(malloc(length + 24));
  if (aside == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t folder = static_cast<size_t>(strrchr(path, '/') - path) + 1;
  memcpy(aside, path, folder);
  memcpy(aside + folder, ".emu_gone_", 10);
  DWORD error = emu_random_letters(aside + folder + 10, 12) == 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  aside[folder + 22] = '\0';
  if (error == ERROR_SUCCESS && emu_rename_no_replace(path, aside) != 0) error = emu_win32_error_from_errno(errno);
  if (error != ERROR_SUCCESS) {
    free(aside);
    return error;
  }
  struct stat now;
  // A link moved is removed as the link; the file it names is what was
  // copied.
  const bool same = stat(aside, &now) == 0 && now.st_dev == was.st_dev && now.st_ino == was.st_ino &&
                    now.st_size == was.st_size && now.st_mtim.tv_sec == was.st_mtim.tv_sec &&
                    now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
  if (!same) error = ERROR_SHARING_VIOLATION;
  if (same && emu_sys_unlink(aside) != 0) error = emu_win32_error_from_errno(errno);
  // What stays goes back to its name, unless another file took it.
  if (error != ERROR_SUCCESS) emu_rename_no_replace(aside, path);
  free(aside);
  return error;
}

// Across file systems: a copy, then the original removed. When the original
// cannot be removed, or changed after it was opened, the call fails; a copy
// made where no target was is removed again (while it is the copy), so the
// failed call changes nothing, but one that replaced a target stays where
// it landed: the target's old bytes are gone, and removing it would lose
// them both. The bytes are then in both places.
DWORD move_by_copy(const emu_file_name& from, const struct stat& src, const emu_file_name& to, DWORD flags,
                   bool target_there) {
  if (S_ISDIR(src.st_mode)) return ERROR_NOT_SAME_DEVICE;
  // The status of the file as opened is what the copy reads and what the
  // removal checks.
  const int in = emu_sys_open(from.linux_path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return emu_path_errno_error(errno, from.linux_path);
  struct stat read;
  if (fstat(in, &read) != 0) {
    const DWORD error = emu_win32_error_from_errno(errno);
    emu_sys_close(in);
    return error;
  }
  struct stat made;
  // Where no target was, one made meanwhile is not replaced.
  const bool new_only = !target_there || (flags & MOVEFILE_REPLACE_EXISTING) == 0;
  DWORD error =
      emu_move_file_data_from(in, &read, to.linux_path, new_only, (flags & MOVEFILE_WRITE_THROUGH) != 0, &made);
  if (error == ERROR_FILE_EXISTS) return ERROR_ALREADY_EXISTS;
  if (error != ERROR_SUCCESS) return error;
  error = remove_as_copied(from.linux_path, read);
  if (error != ERROR_SUCCESS && !target_there && made.st_ino != 0) remove_as_copied(to.linux_path, made);
  return error;
}

// Each name is its folder's descriptor and its entry there: a folder a
// walk holds, or the process's directory and the whole path.
struct At {
  int dir;
  const char* entry;
  char buffer[NAME_MAX + 1];
};

// A rename onto another name of the same file (a hard link) does nothing
// on Linux; Windows removes the source name. The source goes only while
// it is still that file, looked at right before: a file another process
// puts at its name between that look and the removal goes instead. The
// same entry reached through a linked folder is left as it is.
DWORD drop_other_name(const At& a, const struct stat& file, const At& b) {
  const int one = emu_one_entry_at(a.dir, a.entry, b.dir, b.entry);
  if (one != 0) return one == 1 ? ERROR_SUCCESS : emu_win32_error_from_errno(errno);
  struct stat now;
  if (fstatat(a.dir, a.entry, &now, AT_SYMLINK_NOFOLLOW) != 0) return emu_win32_error_from_errno(errno);
  if (now.st_dev != file.st_dev || now.st_ino != file.st_ino) return ERROR_SHARING_VIOLATION;
  return emu_sys_unlinkat(a.dir, a.entry, 0) == 0 ? ERROR_SUCCESS : emu_win32_error_from_errno(errno);
}

// A name's translation with what it read of the name (path.h).
struct Named {
  emu_file_name file = {nullptr, nullptr, 0, 0};
  emu_path_probe probe = {};
};

// The rename itself, with both names settled (settle_name.h); a move by
// copy gives the target's lock back first, since its replace takes it.
// The status of each name is first what its translation read, unless a
// settle changed the name since (in a folder a walk holds, read there).
// The two were read at two moments: where the rename shows that the names
// changed in between (a target made where none was, or one file at both
// names, which may be a file moved from one to the other meanwhile), both
// are read again right before the rename is tried again, so that the
// answer is what the names held at one moment.
DWORD move(const Named& source, const Named& destination, DWORD flags, emu_settled** target) {
  const emu_file_name& from = source.file;
  const emu_file_name& to = destination.file;
  At a, b;
  if ((a.dir = emu_walk_parent(from.linux_path, a.buffer, &a.entry)) == -1)
    return emu_path_errno_error(errno, from.linux_path);
  if ((b.dir = emu_walk_parent(to.linux_path, b.buffer, &b.entry)) == -1)
    return emu_path_errno_error(errno, to.linux_path);
  // Each look again follows a change another process made; a bound keeps
  // a name that answers both ways (a driver's fault) from holding the call.
  for (int looks = 0;; ++looks) {
    const bool again = looks > 0, may_look_again = looks < 64;
    struct stat src, dst;
    if ((again ? emu_sys_fstatat(a.dir, a.entry, &src, AT_SYMLINK_NOFOLLOW)
               : emu_path_probe_stat(from.linux_path, &source.probe, 0, &src)) != 0)
      return emu_path_errno_error(errno, from.linux_path);
    if ((from.dir_syntax || to.dir_syntax) && !S_ISDIR(src.st_mode)) return ERROR_INVALID_NAME;
    if (from.is_root || to.is_root) return ERROR_ACCESS_DENIED;
    const bool target_there = (again ? emu_sys_fstatat(b.dir, b.entry, &dst, AT_SYMLINK_NOFOLLOW)
                                     : emu_path_probe_stat(to.linux_path, &destination.probe, 0, &dst)) == 0;
    if (target_there) {
      if (strcmp(from.linux_path, to.linux_path) == 0) {
        // The same entry: a change of letter case, or nothing to do.
        const char* last = strrchr(from.linux_path, '/') + 1;
        const char* wanted = strrchr(to.full, '\\') + 1;
        if (strcmp(last, wanted) == 0) return ERROR_SUCCESS;
        char* respelling = respelled(a.entry, to.full);
        if (respelling == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
        // Another entry made under the new spelling meanwhile stays.
        const int rc = emu_rename_respell_at(a.dir, a.entry, respelling);
        const int err = errno;
        free(respelling);
        return rc == 0 ? ERROR_SUCCESS : rename_error(err, to.linux_path);
      }
      if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return ERROR_ALREADY_EXISTS;
      if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || (!S_ISLNK(dst.st_mode) && (dst.st_mode & S_IWUSR) == 0))
        return ERROR_ACCESS_DENIED;
      if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
        if (!again) continue;
        // A source changed since it was read is read again.
        const DWORD dropped = drop_other_name(a, src, b);
        if (dropped == ERROR_SHARING_VIOLATION && may_look_again) continue;
        return dropped;
      }
      if (emu_sys_renameat2(a.dir, a.entry, b.dir, b.entry, 0) == 0) {
        emu_walk_folder_moved(a.dir, a.entry);
        return ERROR_SUCCESS;
      }
    } else if (errno != ENOENT) {
      return emu_path_errno_error(errno, to.linux_path);
    } else if (emu_rename_no_replace_at(a.dir, a.entry, b.dir, b.entry) == 0) {
      // No target was there: one made meanwhile is not replaced unasked,
      // and where the caller asks, it is read before it is.
      emu_walk_folder_moved(a.dir, a.entry);
      return ERROR_SUCCESS;
    } else if (errno == EEXIST && (flags & MOVEFILE_REPLACE_EXISTING) != 0 && may_look_again) {
      continue;
    }
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0) {
      emu_settle_end(*target);
      *target = nullptr;
      const DWORD copied = move_by_copy(from, src, to, flags, target_there);
      // The copy found a target made since none was read; it copied
      // nothing.
      if (copied == ERROR_ALREADY_EXISTS && !target_there && (flags & MOVEFILE_REPLACE_EXISTING) != 0 && may_look_again)
        continue;
      return copied;
    }
    return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : rename_error(errno, to.linux_path);
  }
}

// A torn source moved away, or a torn target renamed over, would stay torn
// under its other names for good: both are settled first, and held until
// the rename is done.
DWORD settled_move(Named* from, Named* to, DWORD flags) {
  emu_settled* source = nullptr;
  emu_settled* target = nullptr;
  // Inside a walk each name is read again: as the move reads it (held
  // folders read there), and for the settle by its path.
  const bool walking = emu_walk_active() != 0;
  if (walking) from->probe = to->probe = emu_path_probe{};
  DWORD error = emu_settle_names(from->file.linux_path, walking ? nullptr : &from->probe, to->file.linux_path,
                                 walking ? nullptr : &to->probe, &source, &target);
  if (error == ERROR_SUCCESS) error = move(*from, *to, flags, &target);
  emu_settle_end(target);
  emu_settle_end(source);
  return error;
}

BOOL move_file(const char* existing, const char* new_name, DWORD flags) {
  Named from, to;
  DWORD error = emu_file_name_resolve_probe(existing, &from.file, &from.probe);
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve_probe(new_name, &to.file, &to.probe);
  if (error == ERROR_SUCCESS) error = settled_move(&from, &to, flags);
  emu_file_name_free(&from.file);
  emu_file_name_free(&to.file);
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
