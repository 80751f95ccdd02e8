// DeleteFile by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Deletes a file by its narrow name; outside legacy mode a name that cannot be converted gives
// FALSE.
extern "C" BOOL btk_DeleteFile(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return DeleteFileA(name);
  return btk_os_with_wide(name, FALSE, DeleteFileW);
}
