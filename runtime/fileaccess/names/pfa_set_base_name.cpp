// Setting the base name and the extension with the object type's name
// rules: a name too long for its type, or one holding a character names
// may not hold, makes the handle untyped (-6).
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/fileutil/obj_type.h"

extern "C" int32_t pfa_set_base_name(pfa* h, const char* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (text == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t n = static_cast<int32_t>(strlen(text));
  const int32_t type = h->obj_type;
  bool untyped = n >= PFA_LONG_NAME && n >= obj_type_name_max(type);
  if (!untyped && !obj_type_is_foreign(type)) {
    char16_t wide[PFA_NAME_SIZE];
    size_t units = btk_mbstowcs_native(wide, text, PFA_NAME_SIZE);
    untyped = units == static_cast<size_t>(-1) || units >= PFA_NAME_SIZE || pro_wcs_has_non_name_char(wide) != 0;
  }
  if (untyped) h->obj_type = PFA_OBJ_OTHER;
  return pfa_put_component(h, PFA_COMP_NAME, text);
}

extern "C" int32_t pfa_set_extension(pfa* h, const char* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  int32_t status = pfa_put_component(h, PFA_COMP_EXT, text != nullptr ? text : "");
  if (status == PFA_E_NO_ERROR) pfa_type_from_extension(h, 0, 0);
  return status;
}
