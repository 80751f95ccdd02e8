// The command processor's "DisableUNCCheck" registry value.
#include "runtime/fileaccess/handle/pfa_unc_check.h"

#include "runtime/fileutil/reg_values.h"

// Reads the current user's setting afresh on each call; a failed read and a stored 0 both give 0.
extern "C" int32_t pfa_disable_unc_check(void) {
  uint32_t value = 0;
  return reg_get_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Command Processor", "DisableUNCCheck", &value) != 0 &&
                 value != 0
             ? 1
             : 0;
}
