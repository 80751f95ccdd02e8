// SetCurrentDirectoryA/W and GetCurrentDirectoryA/W over the emulated
// per-drive current directories.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/internal.h"
#include "emu/win32/lasterror.h"
#include "emu/win32/path.h"
#include "emu/win32/utf.h"

// Stores and reads back the emulated current directory. The setter expands the name, translates it
// to a Linux path only to check with stat that a directory is there, then stores the full form,
// not the Linux one. The wide setter converts to UTF-8 and calls the narrow one; the getters
// differ only in the helper that writes the text.
extern "C" BOOL SetCurrentDirectoryA(LPCSTR name) {
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(name, &error);
  char* linux_path = full != nullptr ? emu_path_linux_from_full(full, &error) : nullptr;
  if (linux_path != nullptr) {
    struct stat st;
    if (stat(linux_path, &st) != 0)
      error = errno == ENOENT ? emu_missing_path_error(linux_path) : emu_win32_error_from_errno(errno);
    else if (!S_ISDIR(st.st_mode))
      error = ERROR_DIRECTORY;
    else
      error = emu_path_state_set_cwd(full);
  }
  free(linux_path);
  free(full);
  // Both strings are freed first, so the last error is set after all other work.
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL SetCurrentDirectoryW(LPCWSTR name) {
  char* name8 = emu_utf16_to_utf8_dup(name);
  if (name8 == nullptr) {
    // A null name leaves EINVAL; an unpaired surrogate leaves EILSEQ and so ends as
    // ERROR_INVALID_NAME.
    SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : errno == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME);
    return FALSE;
  }
  BOOL ok = SetCurrentDirectoryA(name8);
  free(name8);
  return ok;
}

extern "C" DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  // A null buffer passes only together with size 0.
  if (buffer == nullptr && size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error;
  char* cwd = emu_path_state_cwd(0, &error);
  if (cwd == nullptr) {
    SetLastError(error);
    return 0;
  }
  const DWORD result = emu_result_text_a(cwd, buffer, size);
  free(cwd);
  return result;
}

extern "C" DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  if (buffer == nullptr && size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error;
  char* cwd = emu_path_state_cwd(0, &error);
  if (cwd == nullptr) {
    SetLastError(error);
    return 0;
  }
  // cwd is narrow text here too; the wide form arises only in this call.
  const DWORD result = emu_result_text_w(cwd, buffer, size);
  free(cwd);
  return result;
}
