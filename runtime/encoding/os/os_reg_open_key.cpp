// RegOpenKeyEx and RegOpenKey by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

// A lost sub-key would open the key itself instead.
constexpr LONG kNoCopy = ERROR_NOT_ENOUGH_MEMORY;

}  // namespace

// Only the sub-key is converted. Failure is reported by the returned status, so kNoCopy reaches
// the caller the same way as an error of RegOpenKeyExW.
extern "C" LONG btk_RegOpenKeyEx(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  if (btk_running_mode_is_legacy()) return RegOpenKeyExA(key, sub_key, options, sam, result);
  return btk_os_with_wide(sub_key, kNoCopy,
                          [&](const char16_t* wide) { return RegOpenKeyExW(key, wide, options, sam, result); });
}

// With no options or access mask to pass, this goes to RegOpenKey's own forms and not through
// btk_RegOpenKeyEx.
extern "C" LONG btk_RegOpenKey(HKEY key, LPCSTR sub_key, PHKEY result) {
  if (btk_running_mode_is_legacy()) return RegOpenKeyA(key, sub_key, result);
  return btk_os_with_wide(sub_key, kNoCopy, [&](const char16_t* wide) { return RegOpenKeyW(key, wide, result); });
}
