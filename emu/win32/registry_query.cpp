// Reading registry values, in both character widths.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/codepage.h"
#include "emu/win32/registry_internal.h"
#include "emu/win32/utf.h"

namespace {

bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Hands n bytes to the caller: the size alone without a buffer, else the
// bytes when they fit.
LONG give(const BYTE* bytes, DWORD n, LPBYTE data, LPDWORD size) {
  if (data == nullptr) {
    if (size != nullptr) *size = n;
    return ERROR_SUCCESS;
  }
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n > 0) memcpy(data, bytes, n);
  *size = n;
  return ERROR_SUCCESS;
}

// A copy of the value named name8 (UTF-8) of an open key or root.
LONG read_value(HKEY key, const char* name8, DWORD* type, BYTE** bytes, DWORD* n) {
  HKEY root;
  char* path;
  DWORD error = emu_reg_resolve(key, &root, &path);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  error = emu_reg_value_copy(root, path, name8, type, bytes, n);
  free(path);
  return static_cast<LONG>(error);
}

// The value name in UTF-8 (a null name is the default value, ""); null with
// *error set when it cannot be had.
char* name_utf8(LPCWSTR name, LONG* error) {
  char* name8 = name != nullptr ? emu_utf16_to_utf8_dup(name) : strdup("");
  // No value carries a name that is not valid UTF-16.
  if (name8 == nullptr) *error = name != nullptr && errno != ENOMEM ? ERROR_FILE_NOT_FOUND : ERROR_NOT_ENOUGH_MEMORY;
  return name8;
}

// UTF-16LE string data as ANSI code-page text (a new block, null for none);
// every unit converts, terminators included.
LONG to_acp(const BYTE* bytes, DWORD n, BYTE** out, DWORD* out_n) {
  *out = nullptr;
  *out_n = 0;
  const int units = static_cast<int>(n / sizeof(char16_t));
  if (units == 0) return ERROR_SUCCESS;
  char16_t* wide = static_cast<char16_t*>(malloc(static_cast<size_t>(units) * sizeof(char16_t)));
  if (wide == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  memcpy(wide, bytes, static_cast<size_t>(units) * sizeof(char16_t));  // the store's bytes need not be aligned
  LONG error = ERROR_SUCCESS;
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    error = ERROR_NO_UNICODE_TRANSLATION;
  } else if ((*out = static_cast<BYTE*>(malloc(static_cast<size_t>(length)))) == nullptr) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    WideCharToMultiByte(CP_ACP, 0, wide, units, reinterpret_cast<char*>(*out), length, nullptr, nullptr);
    *out_n = static_cast<DWORD>(length);
  }
  free(wide);
  return error;
}

}  // namespace

extern "C" LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  (void)reserved;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  LONG error = ERROR_SUCCESS;
  char* name8 = name_utf8(value_name, &error);
  if (name8 == nullptr) return error;
  DWORD t = REG_NONE, n = 0;
  BYTE* bytes = nullptr;
  error = read_value(key, name8, &t, &bytes, &n);
  free(name8);
  if (error != ERROR_SUCCESS) return error;
  if (type != nullptr) *type = t;
  error = give(bytes, n, data, size);
  free(bytes);
  return error;
}

extern "C" LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  (void)reserved;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  char16_t* wide_name = nullptr;
  if (value_name != nullptr && (wide_name = emu_reg_acp_to_utf16_dup(value_name)) == nullptr)
    return ERROR_NOT_ENOUGH_MEMORY;
  LONG error = ERROR_SUCCESS;
  char* name8 = name_utf8(wide_name, &error);
  free(wide_name);
  if (name8 == nullptr) return error;
  DWORD t = REG_NONE, n = 0;
  BYTE* bytes = nullptr;
  error = read_value(key, name8, &t, &bytes, &n);
  free(name8);
  if (error == ERROR_SUCCESS && is_string_type(t)) {
    BYTE* narrow = nullptr;
    DWORD narrow_n = 0;
    error = to_acp(bytes, n, &narrow, &narrow_n);
    free(bytes);
    bytes = narrow;
    n = narrow_n;
  }
  if (error == ERROR_SUCCESS) {
    if (type != nullptr) *type = t;
    error = give(bytes, n, data, size);
  }
  free(bytes);
  return error;
}
