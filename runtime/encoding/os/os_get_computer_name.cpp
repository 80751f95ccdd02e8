// GetComputerName by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Gives the computer name; outside legacy mode it arrives as UTF-8 and *size becomes its length
// without the terminator.
extern "C" BOOL btk_GetComputerName(LPSTR buffer, LPDWORD size) {
  if (btk_running_mode_is_legacy()) return GetComputerNameA(buffer, size);
  return btk_os_name_into(GetComputerNameW, buffer, size);
}
