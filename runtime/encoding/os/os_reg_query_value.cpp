// RegQueryValueEx by running mode. In "Unicode" mode the string types are
// read wide and handed back as UTF-8, so their sizes are those of the UTF-8
// text, not of the stored UTF-16.
#include <string.h>

#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// One string as UTF-8 with its terminator, when it fits.
LONG give_text(const char16_t* wide, LPBYTE data, LPDWORD size) {
  char* text = btk_wstr_dup_utf8(wide);
  if (text == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t length = strlen(text);
  LONG status = ERROR_MORE_DATA;
  if (length < *size) {
    memcpy(data, text, length + 1);
    *size = static_cast<DWORD>(length + 1);
    status = ERROR_SUCCESS;
  }
  memmgr_freemem(text);
  return status;
}

// The strings of a list (units long and followed by a zero unit) as UTF-8,
// each with its terminator and one more after the last, built in a
// temporary of the caller's size so that a list that does not fit leaves
// the caller's buffer alone.
LONG give_list(const char16_t* wide, size_t units, LPBYTE data, LPDWORD size) {
  const DWORD capacity = *size;
  if (capacity == 0) return ERROR_MORE_DATA;
  char* list = static_cast<char*>(memmgr_getmem(capacity));
  if (list == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  size_t used = 0;
  LONG status = ERROR_SUCCESS;
  for (const char16_t* p = wide; p < wide + units && *p != 0;) {
    const size_t length = btk_wcstombs_utf8(nullptr, p, 0);
    if (length == static_cast<size_t>(-1)) break;  // a string that is not UTF-16 ends the list
    // The string, its terminator and the list's closing terminator.
    if (length + 2 > capacity - used) {
      status = ERROR_MORE_DATA;
      break;
    }
    used += btk_wcstombs_utf8(list + used, p, length + 1) + 1;
    while (*p != 0) ++p;
    ++p;
  }
  if (status == ERROR_SUCCESS) {
    list[used++] = '\0';
    memcpy(data, list, used);
    *size = static_cast<DWORD>(used);
  }
  memmgr_freemem(list);
  return status;
}

// A string value of wide_size stored bytes, read into a wide buffer of
// twice that size and converted. The buffer is zero-filled and has one
// unit more than the call may fill, so every string ends inside it, also
// one stored without its terminator.
LONG read_text(HKEY key, LPCWSTR name, LPDWORD reserved, DWORD* type, DWORD wide_size, LPBYTE data, LPDWORD size) {
  if (wide_size == 0) {
    // No data reads as an empty string.
    if (*size == 0) return ERROR_MORE_DATA;
    data[0] = '\0';
    *size = 1;
    return ERROR_SUCCESS;
  }
  if (wide_size > 0x3FFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD buffer_size = wide_size * 2;
  char16_t* wide = static_cast<char16_t*>(memmgr_getmem(buffer_size + sizeof(char16_t)));
  if (wide == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  LONG status = RegQueryValueExW(key, name, reserved, type, reinterpret_cast<LPBYTE>(wide), &buffer_size);
  if (status == ERROR_SUCCESS) {
    if (*type == REG_MULTI_SZ)
      status = give_list(wide, wide_size, data, size);
    else
      status = give_text(wide, data, size);
  }
  memmgr_freemem(wide);
  return status;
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
  char16_t* wide_name = btk_str_dup_wide(value_name);
  // A lost name would read the key's default value instead.
  if (value_name != nullptr && wide_name == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const LONG status = query_wide(key, wide_name, reserved, type, data, size);
  memmgr_freemem(wide_name);
  return status;
}
