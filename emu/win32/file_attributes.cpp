// GetFileAttributesA/W from the mode bits, the name and the stored bits.
#include <errno.h>
#include <sys/stat.h>

#include "emu/win32/file_internal.h"

namespace {

DWORD attributes_of(const char* name) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (stat(file.linux_path, &st) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (file.dir_syntax && !S_ISDIR(st.st_mode)) {
    error = ERROR_INVALID_NAME;
  } else {
    attributes = emu_attributes_of(file.linux_path, &st, file.is_root);
    struct stat own;
    if (lstat(file.linux_path, &own) == 0 && S_ISLNK(own.st_mode)) attributes = emu_link_attributes(attributes);
  }
  emu_file_name_free(&file);
  if (attributes == INVALID_FILE_ATTRIBUTES) SetLastError(error);
  return attributes;
}

}  // namespace

extern "C" DWORD GetFileAttributesA(LPCSTR name) {
  return emu_through_acp_name(name, INVALID_FILE_ATTRIBUTES, attributes_of);
}

extern "C" DWORD GetFileAttributesW(LPCWSTR name) {
  return emu_through_narrow_name(name, INVALID_FILE_ATTRIBUTES, attributes_of);
}
