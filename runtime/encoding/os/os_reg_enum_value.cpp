// RegEnumValue by running mode. In "Unicode" mode the value name comes
// back as UTF-8, and string data is read wide into a temporary and handed
// back as UTF-8 (which can be longer than the UTF-16 bytes, so it is never
// converted in the caller's buffer).
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_reg_data_internal.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

// A value name has at most 16383 units.
constexpr DWORD kNameUnits = 16384;

bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

extern "C" LONG btk_RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type,
                                 LPBYTE data, LPDWORD data_size) {
  if (btk_running_mode_is_legacy()) return RegEnumValueA(key, index, name, name_size, reserved, type, data, data_size);
  if (name == nullptr || name_size == nullptr)
    return RegEnumValueW(key, index, nullptr, name_size, reserved, type, data, data_size);
  const DWORD units = *name_size < kNameUnits ? *name_size : kNameUnits;
  // At least one unit, so that a size of 0 reaches the wide call as a
  // buffer too small rather than as a missing one.
  BtkOsBuffer<char16_t> wide_name(units > 0 ? units : 1);
  if (wide_name.failed()) return ERROR_NOT_ENOUGH_MEMORY;
  // First the name, the type and the size of the data.
  DWORD wide_name_size = units;
  DWORD value_type = REG_NONE;
  DWORD wide_size = 0;
  LONG status = RegEnumValueW(key, index, wide_name.get(), &wide_name_size, reserved, &value_type, nullptr,
                              data_size != nullptr ? &wide_size : nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = btk_os_reg_give_name(wide_name.get(), name, name_size);
  if (status != ERROR_SUCCESS) return status;
  if (data_size != nullptr && data == nullptr) {
    // Only the size is asked: the wide call's answer.
    *data_size = wide_size;
  } else if (data_size != nullptr && is_string_type(value_type)) {
    if (wide_size > 0x7FFFFFFEu / 2) return ERROR_NOT_ENOUGH_MEMORY;
    BtkOsBuffer<char16_t> wide(static_cast<uint64_t>(wide_size) / 2 + 1);
    if (wide.failed()) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD got = wide_size;
    wide_name_size = units;
    status = RegEnumValueW(key, index, wide_name.get(), &wide_name_size, reserved, &value_type,
                           reinterpret_cast<LPBYTE>(wide.get()), &got);
    if (status != ERROR_SUCCESS) return status;
    if (!is_string_type(value_type)) return ERROR_MORE_DATA;  // changed between the two calls
    status = btk_os_reg_give_text(value_type, wide.get(), got / 2, data, data_size);
  } else if (data_size != nullptr) {
    wide_name_size = units;
    status = RegEnumValueW(key, index, wide_name.get(), &wide_name_size, reserved, &value_type, data, data_size);
  }
  if (status == ERROR_SUCCESS && type != nullptr) *type = value_type;
  return status;
}
