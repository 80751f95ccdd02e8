// SetFileAttributesA/W: read-only as the write bits of the mode, HIDDEN and
// SYSTEM in the stored attribute.
#include <errno.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace {

BOOL set_attributes(const char* name, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  emu_file_name file;
  struct stat st;
  DWORD error = emu_file_name_stat(name, &file, &st);
  if (error == ERROR_SUCCESS) {
    // The stored bits first: a file system that cannot keep them fails
    // the call before the mode changes.
    const int err = emu_stored_attributes_set(file.linux_path, attributes);
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (err != 0)
      error = err == ENOTSUP ? ERROR_NOT_SUPPORTED : emu_win32_error_from_errno(err);
    else if (mode != (st.st_mode & 07777) && emu_sys_chmod(file.linux_path, mode) != 0)
      error = emu_win32_error_from_errno(errno);
  }
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  return emu_through_acp_name(name, FALSE,
                              [attributes](const char* name8) { return set_attributes(name8, attributes); });
}

extern "C" BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  return emu_through_narrow_name(name, FALSE,
                                 [attributes](const char* name8) { return set_attributes(name8, attributes); });
}
