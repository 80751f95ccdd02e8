// GetFileAttributesA/W from the mode bits, the name and the stored bits.
#include <errno.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path.h"

namespace {

DWORD attributes_of(const char* name) {
  emu_file_name file;
  emu_path_probe probe;
  DWORD error = emu_file_name_resolve_probe(name, &file, &probe);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (error == ERROR_SUCCESS) {
    // The link's own record tells whether it is one; only a link needs its
    // target's. The translation has mostly read the record already.
    struct stat st;
    bool is_link = false;
    if (emu_path_probe_stat(file.linux_path, &probe, 0, &st) != 0 ||
        ((is_link = S_ISLNK(st.st_mode)) && emu_path_probe_stat(file.linux_path, &probe, 1, &st) != 0))
      error = emu_path_probe_error(errno, file.linux_path, &probe);
    else if (file.dir_syntax && !S_ISDIR(st.st_mode))
      error = ERROR_INVALID_NAME;
    if (error == ERROR_SUCCESS) {
      attributes = emu_attributes_of(file.linux_path, &st, file.is_root);
      if (is_link) attributes = emu_link_attributes(attributes);
    }
    emu_file_name_free(&file);
  }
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
