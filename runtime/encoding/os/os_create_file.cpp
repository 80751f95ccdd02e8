// CreateFile by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Opens or creates a file by its narrow name, through CreateFileA in legacy mode and otherwise
// through CreateFileW on a converted copy.
extern "C" HANDLE btk_CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE template_file) {
  if (btk_running_mode_is_legacy())
    return CreateFileA(name, access, share, security, disposition, flags, template_file);
  // INVALID_HANDLE_VALUE, not null, is the failure result here, so a caller's usual test also
  // catches a name that could not be converted.
  return btk_os_with_wide(name, INVALID_HANDLE_VALUE, [&](const char16_t* wide) {
    return CreateFileW(wide, access, share, security, disposition, flags, template_file);
  });
}
