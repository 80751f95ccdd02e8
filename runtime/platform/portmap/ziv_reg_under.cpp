// Text values below the product key "Software\ZIV" of a given root.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

// Each call turns the sub-key into a full path with ziv_product_path, does one registry operation
// under the caller's root and closes any key it opened before returning. Only the setter creates a
// missing key; reading and deleting a value just open an existing one. No state is kept between
// calls, so the root and mask must be passed every time.
extern "C" int32_t ziv_reg_get_string_under(HKEY root, const char* sub_key, const char* value_name, char* destination,
                                            uint32_t access) {
  char path[ZIV_KEY_BUFFER];
  if (destination == nullptr || !ziv_product_path(sub_key, path)) return 0;
  HKEY key = nullptr;
  if (btk_RegOpenKeyEx(root, path, 0, access, &key) != ERROR_SUCCESS) return 0;
  // In: the room in destination, which the caller must really provide. Out: the bytes read, which
  // the terminator step relies on. Four bytes without a final zero get their terminator at index
  // 4; a full 1024 get it at index 1023, over the last byte.
  DWORD size = ZIV_KEY_BUFFER;
  const LONG status =
      btk_RegQueryValueEx(key, value_name, nullptr, nullptr, reinterpret_cast<BYTE*>(destination), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    destination[0] = '\0';
    return 0;
  }
  // Data stored without a terminator (a REG_DWORD, raw bytes) ends here,
  // cut by a byte when it fills the buffer.
  if (size == 0 || destination[size - 1] != '\0') destination[size < ZIV_KEY_BUFFER ? size : ZIV_KEY_BUFFER - 1] = '\0';
  return 1;
}

extern "C" int32_t ziv_reg_set_string_under(HKEY root, const char* sub_key, const char* value_name, const char* text,
                                            uint32_t access) {
  char path[ZIV_KEY_BUFFER];
  // The text is tested before the key is created, so a null text leaves no empty key behind.
  if (text == nullptr || !ziv_product_path(sub_key, path)) return 0;
  HKEY key = nullptr;
  char empty_class[1] = "";
  // An existing key is simply opened, so setting a value again overwrites it. Non-volatile keys
  // outlast the logoff, unlike the port map's own.
  if (btk_RegCreateKeyEx(root, path, 0, empty_class, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  const LONG status = btk_RegSetValueEx(key, value_name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                                        static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

extern "C" int32_t ziv_reg_delete_value_under(HKEY root, const char* sub_key, const char* value_name, uint32_t access) {
  char path[ZIV_KEY_BUFFER];
  if (!ziv_product_path(sub_key, path)) return 0;
  HKEY key = nullptr;
  if (btk_RegOpenKeyEx(root, path, 0, access, &key) != ERROR_SUCCESS) return 0;
  const LONG status = btk_RegDeleteValue(key, value_name);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

extern "C" int32_t ziv_reg_delete_key_under(HKEY root, const char* sub_key, const char*, uint32_t access) {
  char path[ZIV_KEY_BUFFER];
  if (!ziv_product_path(sub_key, path)) return 0;
  // Deletes by name, so no key is opened first. A null or empty sub-key aims at the product key
  // itself.
  return RegDeleteKeyExA(root, path, access, 0) == ERROR_SUCCESS ? 1 : 0;
}
