// SetCurrentDirectoryA/W and GetCurrentDirectoryA/W over the emulated
// per-drive current directories; the A forms in the ANSI code page.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/utf.h"

namespace {

// Sets and reports the emulated current directory, which the path state holds as a Windows path.
// Setting makes the name a full Windows path, then translates that to a Linux path only to check
// that a directory stands there; what gets stored is the full Windows form. Reading takes a copy
// of the stored path and converts it to the caller's character set and buffer.
BOOL set_current_directory(const char* name) {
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
  // Either pointer may still be null here, which free accepts, so a failure at any step above
  // leaves through the same two lines.
  free(linux_path);
  free(full);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL SetCurrentDirectoryA(LPCSTR name) { return emu_through_acp_name(name, FALSE, set_current_directory); }

extern "C" BOOL SetCurrentDirectoryW(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, set_current_directory);
}

extern "C" DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  if (!emu_result_buffer_usable(buffer, size)) return 0;
  DWORD error = ERROR_SUCCESS;
  char* cwd = emu_path_state_cwd(0, &error);
  char* text = cwd != nullptr ? emu_acp_text_dup(cwd) : nullptr;
  // A null cwd has its reason in error already; a failed conversion brings none, so it is given
  // one here.
  if (cwd != nullptr && text == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  free(cwd);
  return emu_result_made_a(text, error, buffer, size);
}

extern "C" DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  if (!emu_result_buffer_usable(buffer, size)) return 0;
  DWORD error = ERROR_SUCCESS;
  char* cwd = emu_path_state_cwd(0, &error);
  return emu_result_made_w(cwd, error, buffer, size);
}
