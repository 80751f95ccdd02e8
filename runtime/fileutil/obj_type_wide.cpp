// The wide forms of the model file type lookups: a wide extension asked
// through its narrow form, the extension given back as wide text.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileutil/obj_type_internal.h"

extern "C" int32_t obj_type_from_ext_w(const char16_t* extension) {
  if (extension == nullptr) return -2;
  // Every unit takes at least one byte, so a text of this many units
  // cannot fit the narrow working copy: refused before it is converted.
  int32_t units = 0;
  while (units < OBJ_TYPE_WIDE_QUERY_BYTES && extension[units] != 0) units++;
  if (units >= OBJ_TYPE_WIDE_QUERY_BYTES) return -2;
  // The conversion is unbounded: four bytes a unit and the terminator.
  char narrow[4 * (OBJ_TYPE_WIDE_QUERY_BYTES - 1) + 1];
  if (btk_wstr_to_str(narrow, extension) == nullptr) return -2;
  if (strnlen(narrow, OBJ_TYPE_WIDE_QUERY_BYTES) >= OBJ_TYPE_WIDE_QUERY_BYTES) return -2;
  return obj_type_from_ext(narrow);
}

extern "C" int32_t obj_type_is_known_ext_w(const char16_t* extension) {
  int32_t id = obj_type_from_ext_w(extension);
  return id != -1 && id != -2 ? 1 : 0;
}

extern "C" const char16_t* obj_type_get_ext_w(int32_t id) {
  static char16_t buffer[OBJ_TYPE_WIDE_BUFFER];
  // An extension holds at most OBJ_TYPE_EXT_MAX bytes: it fits.
  btk_str_to_wstr(buffer, obj_type_get(id)->extension);
  return buffer;
}

extern "C" int32_t obj_type_copy_ext_w(int32_t id, char16_t* buffer) {
  if (buffer == nullptr) return 0;
  const Obj_type_info* row = obj_type_get(id);
  btk_str_to_wstr(buffer, row->extension);
  return row->id != -1 ? 1 : 0;
}
