// RemoveDirectoryA/W: an empty directory, or a symbolic link to one,
// removed unless it is read-only, a root or the current directory.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

bool is_current_directory(const char* full) {
  DWORD error = ERROR_SUCCESS;
  char* cwd = emu_path_state_cwd(0, &error);
  const bool same = cwd != nullptr && emu_name_compare_nocase(cwd, full) == 0;
  free(cwd);
  return same;
}

BOOL remove_directory(const char* name) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  struct stat st, target;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (lstat(file.linux_path, &st) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (S_ISLNK(st.st_mode)) {
    // A link to a directory goes itself; a link to anything else is no
    // directory.
    if (stat(file.linux_path, &target) != 0 || !S_ISDIR(target.st_mode))
      error = ERROR_DIRECTORY;
    else if (emu_sys_unlink(file.linux_path) != 0)
      error = emu_path_errno_error(errno, file.linux_path);
  } else if (!S_ISDIR(st.st_mode)) {
    error = ERROR_DIRECTORY;
  } else if (file.is_root || (st.st_mode & S_IWUSR) == 0) {
    error = ERROR_ACCESS_DENIED;
  } else if (is_current_directory(file.full)) {
    error = ERROR_SHARING_VIOLATION;
  } else if (emu_sys_rmdir(file.linux_path) != 0) {
    error = errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : emu_path_errno_error(errno, file.linux_path);
  }
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL RemoveDirectoryA(LPCSTR name) { return emu_through_acp_name(name, FALSE, remove_directory); }

extern "C" BOOL RemoveDirectoryW(LPCWSTR name) { return emu_through_narrow_name(name, FALSE, remove_directory); }
