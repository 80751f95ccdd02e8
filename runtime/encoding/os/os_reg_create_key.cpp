// RegCreateKeyEx by running mode: the sub-key and the class converted.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Creates or opens a registry key; outside legacy mode the sub-key and class names are converted
// first, and the other arguments pass through unchanged.
extern "C" LONG btk_RegCreateKeyEx(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                                   REGSAM sam, void* security, PHKEY result, LPDWORD disposition) {
  if (btk_running_mode_is_legacy())
    return RegCreateKeyExA(key, sub_key, reserved, class_name, options, sam, security, result, disposition);
  BtkOsWideArgs args;
  char16_t* wide_sub_key = args.add(sub_key);
  char16_t* wide_class = args.add(class_name);
  // Registry calls report failure in their return value, so the error code is returned itself, not
  // FALSE with a last error set.
  if (!args.ok()) return ERROR_NOT_ENOUGH_MEMORY;
  return RegCreateKeyExW(key, wide_sub_key, reserved, wide_class, options, sam, security, result, disposition);
}
