// CreateDirectory, CreateDirectoryEx and RemoveDirectory by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Creates and removes directories by narrow name: legacy mode goes straight to the A function, the
// other mode converts the names and calls the W one. The security pointer holds no text to
// convert, so it is passed on unchanged.
extern "C" BOOL btk_CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
  if (btk_running_mode_is_legacy()) return CreateDirectoryA(name, security);
  return btk_os_with_wide(name, FALSE, [security](const char16_t* wide) { return CreateDirectoryW(wide, security); });
}

extern "C" BOOL btk_CreateDirectoryEx(LPCSTR template_dir, LPCSTR name, LPSECURITY_ATTRIBUTES security) {
  if (btk_running_mode_is_legacy()) return CreateDirectoryExA(template_dir, name, security);
  // Both paths are converted for the one W call; FALSE is the result when that cannot be done.
  return btk_os_with_wide2(template_dir, name, FALSE, [security](const char16_t* from, const char16_t* to) {
    return CreateDirectoryExW(from, to, security);
  });
}

extern "C" BOOL btk_RemoveDirectory(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return RemoveDirectoryA(name);
  return btk_os_with_wide(name, FALSE, RemoveDirectoryW);
}
