// Text values in keys named by a key and a path of sub-keys below the
// product key, under the port-map root.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

namespace {

// Reads and writes one text value in a key named by parts below the product key. Both calls refuse
// missing arguments before touching the registry. The reader joins the parts and hands them to
// ziv_reg_get_string_under; the writer checks the path with components_sound and then creates the
// chain one key at a time, moving a single open handle down to the last key.
bool given(const char* text) { return text != nullptr && text[0] != '\0'; }

// Every '\'-separated component of the path is non-empty.
bool components_sound(const char* path) {
  const char* start = path;
  for (;;) {
    const char* end = strchr(start, '\\');
    // For "a\b" the second round starts at "b", finds no separator and accepts. A leading or
    // doubled separator fails because it sits where a component should start, and "a\" fails
    // because nothing follows the separator.
    if (end == start || (end == nullptr && *start == '\0')) return false;
    if (end == nullptr) return true;
    start = end + 1;
  }
}

}  // namespace

extern "C" int32_t ziv_reg_get_string_in(const char* key, const char* sub_key, const char* value_name,
                                         char* destination) {
  if (!given(key) || !given(value_name) || destination == nullptr) return 0;
  char relative[ZIV_KEY_BUFFER];
  size_t length = strlen(key);
  if (length >= sizeof relative) return 0;
  memcpy(relative, key, length + 1);
  if (given(sub_key)) {
    const size_t more = strlen(sub_key);
    // Counts the separator and, through >=, the terminator. The product key's prefix is not part
    // of this sum; ziv_reg_get_string_under adds it through ziv_product_path.
    if (length + 1 + more >= sizeof relative) return 0;
    relative[length] = '\\';
    memcpy(relative + length + 1, sub_key, more + 1);
  }
  return ziv_reg_get_string_under(pmap_registry_root(PMAP_FULL_ACCESS), relative, value_name, destination,
                                  PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_reg_set_string_path(const char* key, const char* path, const char* value_name,
                                           const char* text) {
  if (!given(key) || !given(value_name) || text == nullptr) return 0;
  // Everything is checked before the first key is made, so a refused path
  // leaves no half-made chain behind.
  char full[ZIV_KEY_BUFFER];
  if (!ziv_product_path(key, full)) return 0;
  // A null or empty path is accepted: the loop is skipped and the value goes into the key itself.
  const bool has_path = given(path);
  // The bound on the whole path also keeps each component within its own buffer in the loop below.
  if (has_path && (!components_sound(path) || strlen(full) + 1 + strlen(path) >= sizeof full)) return 0;
  const HKEY root = pmap_registry_root(PMAP_FULL_ACCESS);
  char empty_class[1] = "";
  HKEY current = nullptr;
  if (btk_RegCreateKeyEx(root, full, 0, empty_class, REG_OPTION_NON_VOLATILE, PMAP_FULL_ACCESS, nullptr, &current,
                         nullptr) != ERROR_SUCCESS)
    return 0;
  if (has_path) {
    char component[ZIV_KEY_BUFFER];
    for (const char* start = path; current != nullptr;) {
      const char* end = strchr(start, '\\');
      const size_t length = end == nullptr ? strlen(start) : static_cast<size_t>(end - start);
      memcpy(component, start, length);
      component[length] = '\0';
      HKEY next = nullptr;
      const LONG status = btk_RegCreateKeyEx(current, component, 0, empty_class, REG_OPTION_NON_VOLATILE,
                                             PMAP_FULL_ACCESS, nullptr, &next, nullptr);
      // An open child does not depend on its parent's handle, so the parent is closed whether or
      // not the creation succeeded. A failure leaves current null, which ends the loop with
      // nothing left to close.
      RegCloseKey(current);
      current = status == ERROR_SUCCESS ? next : nullptr;
      if (end == nullptr) break;
      start = end + 1;
    }
    if (current == nullptr) return 0;
  }
  const LONG status = btk_RegSetValueEx(current, value_name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                                        static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(current);
  return status == ERROR_SUCCESS ? 1 : 0;
}
