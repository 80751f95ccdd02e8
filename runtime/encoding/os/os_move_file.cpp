// MoveFile and MoveFileEx by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Moves or renames a file or directory, with both names converted together outside legacy mode.
extern "C" BOOL btk_MoveFile(LPCSTR existing, LPCSTR new_name) {
  if (btk_running_mode_is_legacy()) return MoveFileA(existing, new_name);
  return btk_os_with_wide2(existing, new_name, FALSE, MoveFileW);
}

extern "C" BOOL btk_MoveFileEx(LPCSTR existing, LPCSTR new_name, DWORD flags) {
  if (btk_running_mode_is_legacy()) return MoveFileExA(existing, new_name, flags);
  // MoveFileExW takes a third argument, so a lambda carries the flags; MoveFileW takes just the
  // two names and is passed as it is.
  return btk_os_with_wide2(existing, new_name, FALSE,
                           [flags](const char16_t* from, const char16_t* to) { return MoveFileExW(from, to, flags); });
}
