// RegOpenKeyEx by running mode.
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" LONG btk_RegOpenKeyEx(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  if (btk_running_mode_is_legacy()) return RegOpenKeyExA(key, sub_key, options, sam, result);
  char16_t* wide = btk_str_dup_wide(sub_key);
  // A lost sub-key would open the key itself instead.
  if (sub_key != nullptr && wide == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const LONG status = RegOpenKeyExW(key, wide, options, sam, result);
  memmgr_freemem(wide);
  return status;
}
