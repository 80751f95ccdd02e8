// RegQueryValueEx by running mode. In "Unicode" mode the string types are
// read wide into a temporary and handed back as UTF-8, so their sizes are
// those of the UTF-8 text, not of the stored UTF-16.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_reg_data_internal.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A string value of wide_size stored bytes, read into a zero-filled wide
// buffer of twice that size (one unit more than the call may fill, so that
// every string ends inside it, also one stored without its terminator) and
// converted.
LONG read_text(HKEY key, LPCWSTR name, LPDWORD reserved, DWORD* type, DWORD wide_size, LPBYTE data, LPDWORD size) {
  if (wide_size > 0x7FFFFFFEu / 2) return ERROR_NOT_ENOUGH_MEMORY;  // twice that is past any block
  BtkOsBuffer<char16_t> wide(static_cast<uint64_t>(wide_size) + 1);
  if (wide.failed()) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD buffer_size = wide_size * 2u;
  const LONG status = RegQueryValueExW(key, name, reserved, type, reinterpret_cast<LPBYTE>(wide.get()), &buffer_size);
  if (status != ERROR_SUCCESS) return status;
  // The value may have changed between the two calls: its type is the
  // second call's.
  if (!is_string_type(*type)) return ERROR_MORE_DATA;
  return btk_os_reg_give_text(*type, wide.get(), buffer_size / 2, data, size);
}

LONG query_wide(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  // Without a data buffer (or without its size) one wide call answers.
  if (data == nullptr || size == nullptr) return RegQueryValueExW(key, name, reserved, type, data, size);
  DWORD value_type = REG_NONE;
  DWORD wide_size = 0;
  LONG status = RegQueryValueExW(key, name, reserved, &value_type, nullptr, &wide_size);
  if (status != ERROR_SUCCESS) return status;
  if (is_string_type(value_type))
    status = read_text(key, name, reserved, &value_type, wide_size, data, size);
  else
    status = RegQueryValueExW(key, name, reserved, &value_type, data, size);
  if (status == ERROR_SUCCESS && type != nullptr) *type = value_type;
  return status;
}

}  // namespace

extern "C" LONG btk_RegQueryValueEx(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD size) {
  if (btk_running_mode_is_legacy()) return RegQueryValueExA(key, value_name, reserved, type, data, size);
  // A lost name would read the key's default value instead.
  return btk_os_with_wide(value_name, static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY), [&](const char16_t* wide_name) {
    return query_wide(key, wide_name, reserved, type, data, size);
  });
}
