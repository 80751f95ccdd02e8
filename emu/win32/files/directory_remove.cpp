// RemoveDirectoryA/W: an empty directory, or a symbolic link to one,
// removed unless it is read-only, a root or the current directory; and the
// form of a tree walk, whose folder's own folder is opened without a link.
// A folder a walk holds goes only while its name still names it.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// The length of a Linux path without its closing separators.
size_t trimmed_length(const char* path) {
  size_t n = strlen(path);
  while (n > 1 && path[n - 1] == '/') --n;
  return n;
}

// Whether linux_path is the current directory as the lookup finds its
// name: another case of the name is the folder, a twin whose name differs
// from it only in case is another one.
bool is_current_directory(const char* linux_path) {
  DWORD error = ERROR_SUCCESS;
  char* cwd = emu_path_state_cwd(0, &error);
  emu_file_name current;
  bool same = false;
  if (cwd != nullptr && emu_file_name_resolve(cwd, &current) == ERROR_SUCCESS) {
    const size_t n = trimmed_length(current.linux_path);
    same = n == trimmed_length(linux_path) && memcmp(current.linux_path, linux_path, n) == 0;
    emu_file_name_free(&current);
  }
  free(cwd);
  return same;
}

BOOL remove_directory(const char* name, BOOL no_link) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  // The folder that holds it: the whole path from the current directory,
  // or, without a link, that folder opened itself.
  int dir = AT_FDCWD;
  const char* entry = nullptr;
  char buffer[NAME_MAX + 1];
  struct stat st, target;
  if (error == ERROR_SUCCESS) {
    entry = file.linux_path;
    if (no_link && !file.is_root && (dir = emu_open_parent_no_link(file.linux_path, &entry)) < 0)
      error = emu_no_link_error(errno, file.linux_path);
    // In a folder a walk holds, the entry is removed from the folder held.
    else if (!no_link && (dir = emu_walk_parent(file.linux_path, buffer, &entry)) == -1)
      error = emu_path_errno_error(errno, file.linux_path);
  }
  if (error != ERROR_SUCCESS) {
    // the translation's error, or a link where the folder's folder was
  } else if (fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (emu_walk_folder_is_other(file.linux_path, &st)) {
    // A walk removes the folder it emptied, not one put at its name since.
    error = ERROR_ACCESS_DENIED;
  } else if (S_ISLNK(st.st_mode)) {
    // A link to a directory goes itself; a link to anything else is no
    // directory.
    if (fstatat(dir, entry, &target, 0) != 0 || !S_ISDIR(target.st_mode))
      error = ERROR_DIRECTORY;
    else if ((dir != AT_FDCWD ? emu_sys_unlinkat(dir, entry, 0) : emu_sys_unlink(file.linux_path)) != 0)
      error = emu_path_errno_error(errno, file.linux_path);
  } else if (!S_ISDIR(st.st_mode)) {
    error = ERROR_DIRECTORY;
  } else if (file.is_root || (st.st_mode & S_IWUSR) == 0) {
    error = ERROR_ACCESS_DENIED;
  } else if (is_current_directory(file.linux_path)) {
    error = ERROR_SHARING_VIOLATION;
  } else if ((dir != AT_FDCWD ? emu_sys_unlinkat(dir, entry, AT_REMOVEDIR) : emu_sys_rmdir(file.linux_path)) != 0) {
    error = errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : emu_path_errno_error(errno, file.linux_path);
  }
  if (no_link) emu_close_parent_no_link(dir);
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL RemoveDirectoryA(LPCSTR name) {
  return emu_through_acp_name(name, FALSE, [](const char* name8) { return remove_directory(name8, FALSE); });
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, [](const char* name8) { return remove_directory(name8, FALSE); });
}

extern "C" BOOL emu_remove_directory_no_link_w(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, [](const char* name8) { return remove_directory(name8, TRUE); });
}

extern "C" BOOL emu_remove_directory_no_link_a(LPCSTR name) {
  return emu_through_acp_name(name, FALSE, [](const char* name8) { return remove_directory(name8, TRUE); });
}
