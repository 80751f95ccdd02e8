// The one change of the model file type table at run time: a row's
// extension (and description) replaced by heap copies that the row owns.
#include <string.h>

#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t obj_type_set_ext(int32_t id, const char* extension, const char* description, int32_t clear_mark_80) {
  if (extension == nullptr || strnlen(extension, OBJ_TYPE_EXT_MAX + 1) > OBJ_TYPE_EXT_MAX) return 0;
  Obj_type_info* row = obj_type_find_row(id);
  if (row == nullptr) return 0;
  char upper[OBJ_TYPE_QUERY_BYTES];
  pro_str_toupper(extension, upper);
  // Both copies are made before anything changes, so a failed allocation
  // leaves the row as it was.
  char* new_extension = pro_strdup(upper);
  char* new_description = description != nullptr ? pro_strdup(description) : nullptr;
  if (new_extension == nullptr || (description != nullptr && new_description == nullptr)) {
    obj_type_release(new_extension);
    obj_type_release(new_description);
    return 0;
  }
  // A text the row owns is given back once; a compiled one never.
  if (row->flags & OTF_EXT_OWNED) obj_type_release(const_cast<char*>(row->extension));
  row->extension = new_extension;
  row->flags |= OTF_EXT_OWNED;
  if (new_description != nullptr) {
    if (row->flags & OTF_DESC_OWNED) obj_type_release(const_cast<char*>(row->description));
    row->description = new_description;
    row->flags |= OTF_DESC_OWNED;
    if (clear_mark_80 != 0)
      row->flags &= ~OTF_MARK_80;
    else
      row->flags |= OTF_MARK_80;
  }
  obj_type_resort_indexes();
  return 0;
}
