// Opening the port map's volatile keys and building product key paths.
#include <stdio.h>
#include <string.h>

#include "emu/win32/security/security.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"

// Every process of the user, whatever its rights, must reach the port map:
// the key gets a descriptor whose access list is present and null.
void pmap_open_to_everyone(HKEY key) {
  alignas(SECURITY_DESCRIPTOR) unsigned char descriptor[SECURITY_DESCRIPTOR_MIN_LENGTH] = {};
  if (!InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION)) return;
  if (!SetSecurityDescriptorDacl(descriptor, TRUE, nullptr, FALSE)) return;
  RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
}

LONG pmap_open_volatile(HKEY root, const char* path, uint32_t access, HKEY* key) {
  *key = nullptr;
  char empty_class[1] = "";
  // The product key stays a plain key: made first, so that creating a
  // volatile key below it does not make it (and every text value below it)
  // volatile too.
  HKEY product = nullptr;
  LONG status = btk_RegCreateKeyEx(root, ZIV_PRODUCT_KEY, 0, empty_class, REG_OPTION_NON_VOLATILE, KEY_CREATE_SUB_KEY,
                                   nullptr, &product, nullptr);
  if (status != ERROR_SUCCESS) return status;
  RegCloseKey(product);
  status = btk_RegCreateKeyEx(root, path, 0, empty_class, REG_OPTION_VOLATILE, access, nullptr, key, nullptr);
  if (status != ERROR_SUCCESS) {
    *key = nullptr;
    return status;
  }
  pmap_open_to_everyone(*key);
  return ERROR_SUCCESS;
}

int32_t ziv_product_path(const char* sub_key, char* out) {
  const int written = sub_key == nullptr || sub_key[0] == '\0'
                          ? snprintf(out, ZIV_KEY_BUFFER, "%s", ZIV_PRODUCT_KEY)
                          : snprintf(out, ZIV_KEY_BUFFER, "%s\\%s", ZIV_PRODUCT_KEY, sub_key);
  return written >= 0 && written < ZIV_KEY_BUFFER ? 1 : 0;
}
