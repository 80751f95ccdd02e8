// RegQueryInfoKey by running mode: in "Unicode" mode the class comes back
// as UTF-8; the counts and lengths are the wide call's.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_reg_data_internal.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" LONG btk_RegQueryInfoKey(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                                    LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                                    LPDWORD max_value_name_length, LPDWORD max_value_size,
                                    LPDWORD security_descriptor_size, PFILETIME last_write) {
  if (btk_running_mode_is_legacy())
    return RegQueryInfoKeyA(key, class_name, class_size, reserved, sub_keys, max_sub_key_length, max_class_length,
                            values, max_value_name_length, max_value_size, security_descriptor_size, last_write);
  if (class_name != nullptr && class_size == nullptr) return ERROR_INVALID_PARAMETER;
  // A class buffer of no bytes holds no class, not even an empty one.
  if (class_name != nullptr && *class_size == 0) return ERROR_MORE_DATA;
  // No class is that long; a larger buffer only wastes memory.
  DWORD wide_class_size = class_size == nullptr ? 0 : *class_size < 32767 ? *class_size : 32767;
  BtkOsBuffer<char16_t> wide_class(class_name != nullptr ? wide_class_size : 0);
  if (wide_class.failed()) return ERROR_NOT_ENOUGH_MEMORY;
  const LONG status = RegQueryInfoKeyW(key, wide_class.get(), class_size != nullptr ? &wide_class_size : nullptr,
                                       reserved, sub_keys, max_sub_key_length, max_class_length, values,
                                       max_value_name_length, max_value_size, security_descriptor_size, last_write);
  if (status != ERROR_SUCCESS || class_name == nullptr) {
    // Without a class buffer the size is the wide call's answer.
    if (status == ERROR_SUCCESS && class_size != nullptr) *class_size = wide_class_size;
    return status;
  }
  return btk_os_reg_give_name(wide_class.get(), class_name, class_size);
}
