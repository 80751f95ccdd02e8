// RegSetValueEx by running mode. In "Unicode" mode text data is converted
// to UTF-16 and stored with the size of its units: a string with its
// terminator, whatever size the caller gave; a list string by string.
#include <string.h>

#include <string>

#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

LONG set_string(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const char* text) {
  char16_t* wide = nullptr;
  if (!btk_os_wide_arg(text, &wide)) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t bytes = (std::char_traits<char16_t>::length(wide) + 1) * sizeof(char16_t);
  const LONG status =
      RegSetValueExW(key, name, reserved, type, reinterpret_cast<const BYTE*>(wide), static_cast<DWORD>(bytes));
  memmgr_freemem(wide);
  return status;
}

// The strings of a list within the caller's size (a string that runs to
// the end of it without a terminator is taken as it is), each with its
// terminator, and the list's closing empty string: stored without it, a
// list would send its readers (the narrow calls too) past its end.
LONG set_list(HKEY key, LPCWSTR name, DWORD reserved, const BYTE* data, DWORD size) {
  // A terminated copy of the caller's bytes, so that no string is read
  // past them.
  BtkOsBuffer<char> narrow(static_cast<uint64_t>(size) + 1);
  // A string of n bytes has at most n units: size units, one more for a
  // last string without its terminator, and the closing one.
  BtkOsBuffer<char16_t> wide(static_cast<uint64_t>(size) + 2);
  if (narrow.failed() || wide.failed()) return ERROR_NOT_ENOUGH_MEMORY;
  size_t used = 0;
  if (size > 0) {
    memcpy(narrow.get(), data, size);
    for (const char* s = narrow.get(); s < narrow.get() + size && *s != '\0'; s += strlen(s) + 1) {
      char16_t* one = nullptr;
      if (!btk_os_wide_arg(s, &one)) return ERROR_NOT_ENOUGH_MEMORY;
      const size_t units = std::char_traits<char16_t>::length(one);
      if (units > 0) memcpy(wide.get() + used, one, (units + 1) * sizeof(char16_t));
      memmgr_freemem(one);
      // Text that is not UTF-8 from its first byte on ends the list.
      if (units == 0) break;
      used += units + 1;
    }
  }
  wide.get()[used++] = 0;
  return RegSetValueExW(key, name, reserved, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(wide.get()),
                        static_cast<DWORD>(used * sizeof(char16_t)));
}

}  // namespace

extern "C" LONG btk_RegSetValueEx(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD size) {
  if (btk_running_mode_is_legacy()) return RegSetValueExA(key, value_name, reserved, type, data, size);
  const bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
  // Missing text is refused before anything is read from it.
  if (text && data == nullptr) return ERROR_INVALID_PARAMETER;
  return btk_os_with_wide(value_name, static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY), [&](const char16_t* wide_name) {
    if (type == REG_MULTI_SZ) return set_list(key, wide_name, reserved, data, size);
    if (text) return set_string(key, wide_name, reserved, type, reinterpret_cast<const char*>(data));
    return RegSetValueExW(key, wide_name, reserved, type, data, size);
  });
}
