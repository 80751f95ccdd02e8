// GetFileAttributesA/W from the mode bits and the name.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/fileattr.h"
#include "emu/win32/internal.h"
#include "emu/win32/lasterror.h"
#include "emu/win32/path.h"
#include "emu/win32/utf.h"

extern "C" DWORD GetFileAttributesA(LPCSTR name) {
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(name, &error);
  char* linux_path = full != nullptr ? emu_path_linux_from_full(full, &error) : nullptr;
  DWORD attrs = INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (linux_path == nullptr) {
    // error set by the translation
  } else if (stat(linux_path, &st) != 0) {
    error = errno == ENOENT ? emu_missing_path_error(linux_path) : emu_win32_error_from_errno(errno);
  } else {
    attrs = 0;
    if (S_ISDIR(st.st_mode)) attrs |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & S_IWUSR) == 0) attrs |= FILE_ATTRIBUTE_READONLY;
    // Hidden: the name (not a drive or share root) starts with a dot.
    const char* last = strrchr(full, '\\');
    bool is_root = last != nullptr && last[1] == '\0';
    const char* base = strrchr(linux_path, '/');
    if (!is_root && base != nullptr && base[1] == '.') attrs |= FILE_ATTRIBUTE_HIDDEN;
    if (attrs == 0) attrs = FILE_ATTRIBUTE_NORMAL;
  }
  free(linux_path);
  free(full);
  if (attrs == INVALID_FILE_ATTRIBUTES) SetLastError(error);
  return attrs;
}

extern "C" DWORD GetFileAttributesW(LPCWSTR name) {
  return emu_through_narrow_name(name, static_cast<DWORD>(INVALID_FILE_ATTRIBUTES), GetFileAttributesA);
}
