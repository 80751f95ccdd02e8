// GetFileAttributesA/W from the mode bits, the name and the stored bits.
#include <sys/stat.h>

#include "emu/win32/file_internal.h"

namespace {

// Both calls come here as a callback with a converted name. The file name is freed on failure too,
// and the last error is set only after that.
DWORD attributes_of(const char* name) {
  emu_file_name file;
  struct stat st;
  const DWORD error = emu_file_name_stat(name, &file, &st);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (error == ERROR_SUCCESS) {
    attributes = emu_attributes_of(file.linux_path, &st, file.is_root);
    // lstat looks at the name itself, so a link is noticed here; if it fails, the attributes found
    // before stand.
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
