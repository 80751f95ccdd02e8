// RegEnumKeyEx by running mode: in "Unicode" mode the key name and the
// class come back as UTF-8, ERROR_MORE_DATA (234) when either does not
// fit the caller's buffer.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_reg_data_internal.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

// A key name has at most 255 units, so a larger buffer only wastes memory;
// a class has no such limit, but this one is generous.
constexpr DWORD kNameUnits = 256;
constexpr DWORD kClassUnits = 32767;

DWORD at_most(DWORD size, DWORD most) { return size < most ? size : most; }

}  // namespace

extern "C" LONG btk_RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                                 LPSTR class_name, LPDWORD class_size, PFILETIME last_write) {
  if (btk_running_mode_is_legacy())
    return RegEnumKeyExA(key, index, name, name_size, reserved, class_name, class_size, last_write);
  // Without a name buffer, or a class buffer without its size, the wide
  // call gives the error.
  if (name == nullptr || name_size == nullptr || (class_name != nullptr && class_size == nullptr))
    return RegEnumKeyExW(key, index, nullptr, name_size, reserved, nullptr, class_size, last_write);
  DWORD wide_name_size = at_most(*name_size, kNameUnits);
  // At least one unit each, so that a size of 0 reaches the wide call as
  // a buffer too small rather than as a missing one.
  BtkOsBuffer<char16_t> wide_name(wide_name_size > 0 ? wide_name_size : 1);
  const bool wants_class = class_name != nullptr;
  DWORD wide_class_size = wants_class ? at_most(*class_size, kClassUnits) : 0;
  BtkOsBuffer<char16_t> wide_class(wants_class ? (wide_class_size > 0 ? wide_class_size : 1) : 0);
  if (wide_name.failed() || wide_class.failed()) return ERROR_NOT_ENOUGH_MEMORY;
  const LONG status = RegEnumKeyExW(key, index, wide_name.get(), &wide_name_size, reserved, wide_class.get(),
                                    wants_class ? &wide_class_size : nullptr, last_write);
  if (status != ERROR_SUCCESS) return status;
  const LONG named = btk_os_reg_give_name(wide_name.get(), name, name_size);
  if (named != ERROR_SUCCESS || !wants_class) return named;
  return btk_os_reg_give_name(wide_class.get(), class_name, class_size);
}
