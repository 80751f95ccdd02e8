// The product key's text values under the plain root and the port-map root.
#include "runtime/platform/portmap/ziv_portmap.h"

// Forwards the text calls to their _under forms with the full access mask, differing only in how
// the root is obtained. The plain calls take HKEY_CURRENT_USER directly. The port-map calls ask
// pmap_registry_root, which may first run its volatile key test and can end in the crash path.
// When that test passes both roots are the same key, so a value written through one family is read
// back through the other.
extern "C" HKEY ziv_reg_plain_root(uint32_t) { return HKEY_CURRENT_USER; }

extern "C" int32_t ziv_reg_get_string(const char* sub_key, const char* value_name, char* destination) {
  return ziv_reg_get_string_under(ziv_reg_plain_root(PMAP_FULL_ACCESS), sub_key, value_name, destination,
                                  PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_reg_set_string(const char* sub_key, const char* value_name, const char* text) {
  return ziv_reg_set_string_under(ziv_reg_plain_root(PMAP_FULL_ACCESS), sub_key, value_name, text, PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_reg_delete_value(const char* sub_key, const char* value_name) {
  return ziv_reg_delete_value_under(ziv_reg_plain_root(PMAP_FULL_ACCESS), sub_key, value_name, PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_reg_delete_key(const char* sub_key, const char* ignored) {
  return ziv_reg_delete_key_under(ziv_reg_plain_root(PMAP_FULL_ACCESS), sub_key, ignored, PMAP_FULL_ACCESS);
}

// The root is worked out before any argument is looked at, so even a call with a null destination
// can set off the volatile key test. The same holds for the three calls below.
extern "C" int32_t ziv_pmap_reg_get_string(const char* sub_key, const char* value_name, char* destination) {
  return ziv_reg_get_string_under(pmap_registry_root(PMAP_FULL_ACCESS), sub_key, value_name, destination,
                                  PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_pmap_reg_set_string(const char* sub_key, const char* value_name, const char* text) {
  return ziv_reg_set_string_under(pmap_registry_root(PMAP_FULL_ACCESS), sub_key, value_name, text, PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_pmap_reg_delete_value(const char* sub_key, const char* value_name) {
  return ziv_reg_delete_value_under(pmap_registry_root(PMAP_FULL_ACCESS), sub_key, value_name, PMAP_FULL_ACCESS);
}

extern "C" int32_t ziv_pmap_reg_delete_key(const char* sub_key, const char* ignored) {
  return ziv_reg_delete_key_under(pmap_registry_root(PMAP_FULL_ACCESS), sub_key, ignored, PMAP_FULL_ACCESS);
}
