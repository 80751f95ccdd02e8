// DeleteFileA/W: a file, or a symbolic link itself, removed unless it is
// read-only.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/core/sys_seam.h"

namespace {

BOOL delete_file(const char* name) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  struct stat st;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (lstat(file.linux_path, &st) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (S_ISDIR(st.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (file.dir_syntax) {
    error = ERROR_INVALID_NAME;
  } else if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    error = ERROR_ACCESS_DENIED;
  } else if (emu_sys_unlink(file.linux_path) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  }
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL DeleteFileA(LPCSTR name) { return emu_through_acp_name(name, FALSE, delete_file); }

extern "C" BOOL DeleteFileW(LPCWSTR name) { return emu_through_narrow_name(name, FALSE, delete_file); }
