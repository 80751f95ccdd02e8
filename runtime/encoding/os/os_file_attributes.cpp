// GetFileAttributes by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Reads a file's attributes; a name that cannot be converted gives INVALID_FILE_ATTRIBUTES,
// because 0 would not read as a failure.
extern "C" DWORD btk_GetFileAttributes(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return GetFileAttributesA(name);
  return btk_os_with_wide(name, INVALID_FILE_ATTRIBUTES, GetFileAttributesW);
}
