// A unique new name for a handle: in the handle's own directory when that
// is known and writable, else in the temporary folder, with the extension
// of the handle's type.
#include <string.h>

#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/winos/pro_temp_name.h"
#include "runtime/fileutil/obj_type.h"

// Chooses a directory, builds an extension from type, gets a name made from both and parses it
// back into h, whose type is set last. A failure before the parse leaves h's name as it was.
extern "C" int32_t pfa_make_temp_name(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  char dir[PFA_NAME_SIZE + 8] = {};
  if (h->obj_type != PFA_OBJ_UNKNOWN && pfa_is_on_local_host(h) != 0) {
    pfa* home = pfa_new_containing_dir(h);
    // An unreadable name or a folder without write access empties dir, which later becomes a null
    // directory for pro_temp_name.
    if (home != nullptr && (pfa_get_full_name(home, dir) != PFA_E_NO_ERROR || pfa_access(home, 2) != 1)) dir[0] = '\0';
    pfa_free_pro_file(&home);
  }
  char ext[40] = {};
  if (type != PFA_OBJ_DIR) {
    const char* type_ext = obj_type_get_ext(type);
    // At most 37 characters pass: with the dot they fill 38 of the 40 zeroed bytes, so the string
    // stays terminated. A longer extension is dropped whole, not cut.
    if (type_ext != nullptr && type_ext[0] != '\0' && strlen(type_ext) < sizeof ext - 2) {
      ext[0] = '.';
      for (size_t i = 0; type_ext[i] != '\0'; i++)
        ext[i + 1] =
            type_ext[i] >= 'A' && type_ext[i] <= 'Z' ? static_cast<char>(type_ext[i] - 'A' + 'a') : type_ext[i];
    }
  }
  char name[PFA_NAME_SIZE + 8];
  if (pro_temp_name(dir[0] != '\0' ? dir : nullptr, nullptr, ext, name) != 1) return PFA_E_ERROR;
  if (type == PFA_OBJ_DIR) {
    if (strlen(name) + 2 >= PFA_NAME_SIZE) return PFA_E_ERROR;
    strcat(name, "/");
  }
  const int32_t status = pfa_parse_to_pro_file(h, name);
  if (status != PFA_E_NO_ERROR) return status;
  return pfa_put_obj_type(h, type);
}
