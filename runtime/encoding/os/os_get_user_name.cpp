// GetUserName by running mode.
#include "emu/win32/security/account.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Gives the user name; outside legacy mode btk_os_name_into calls GetUserNameW on a wide buffer
// and hands the result over as UTF-8.
extern "C" BOOL btk_GetUserName(LPSTR buffer, LPDWORD size) {
  if (btk_running_mode_is_legacy()) return GetUserNameA(buffer, size);
  return btk_os_name_into(GetUserNameW, buffer, size);
}
