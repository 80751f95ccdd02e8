// RegDeleteValue by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" LONG btk_RegDeleteValue(HKEY key, LPCSTR value_name) {
  if (btk_running_mode_is_legacy()) return RegDeleteValueA(key, value_name);
  // A lost name would delete the key's default value instead.
  return btk_os_with_wide(value_name, static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY),
                          [&](const char16_t* wide) { return RegDeleteValueW(key, wide); });
}
