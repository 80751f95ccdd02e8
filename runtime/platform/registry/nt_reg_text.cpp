// Text values under any registry root, bounded by NT_REG_TEXT_SIZE.
#include <string.h>

#include <memory>
#include <new>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/registry/nt_registry_internal.h"
#include "runtime/text/pro_wstring.h"

int32_t nt_reg_read_text(HKEY root, const char* sub_key, const char* value_name, char* destination) {
  if (sub_key == nullptr || destination == nullptr) return NT_REG_NO_KEY;
  HKEY key = nullptr;
  if (btk_RegOpenKey(root, sub_key, &key) != ERROR_SUCCESS) return NT_REG_NO_KEY;
  // One byte more than the buffer the caller sees: a value that fills it
  // without a terminator is told apart from one that ends inside it.
  char data[NT_REG_TEXT_SIZE + 1];
  DWORD size = NT_REG_TEXT_SIZE;
  DWORD type = 0;
  const LONG status = btk_RegQueryValueEx(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  destination[0] = '\0';
  if (status == ERROR_MORE_DATA) return NT_REG_TOO_LONG;
  if (status != ERROR_SUCCESS) return NT_REG_NO_VALUE;
  if (size > NT_REG_TEXT_SIZE) size = NT_REG_TEXT_SIZE;
  data[size] = '\0';
  // Binary data and numbers end where their bytes end; text at its first
  // terminator.
  const size_t length = strlen(data);
  if (length >= NT_REG_TEXT_SIZE) return NT_REG_TOO_LONG;
  memcpy(destination, data, length + 1);
  return NT_REG_READ;
}

extern "C" int32_t nt_reg_get_string(HKEY root, const char* sub_key, const char* value_name, char* destination) {
  return nt_reg_read_text(root, sub_key, value_name, destination) == NT_REG_READ ? 1 : 0;
}

extern "C" int32_t nt_reg_set_string(HKEY root, const char* sub_key, const char* value_name, const char* text) {
  if (sub_key == nullptr || text == nullptr) return 0;
  // A text that is not whole in the program's encoding would be stored cut
  // at its first bad sequence; it is refused instead.
  const size_t length = strlen(text);
  std::unique_ptr<char16_t[]> wide(new (std::nothrow) char16_t[length + 1]);
  if (wide == nullptr || pro_str_to_wstr(wide.get(), text) == nullptr) return 0;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (btk_RegCreateKeyEx(root, sub_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return 0;
  const LONG status = btk_RegSetValueEx(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                        static_cast<DWORD>(length + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}
