// Changing a handle's object type without reparsing it: the extension
// component follows the type, and a directory keeps its name as the last
// element of its path.
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_case.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// The file becomes the directory of that name below its own directory.
// When the name does not join the path the handle stays as it was:
// without its base name it would name its parent, and a walk would list
// the parent again in its place, without end.
int32_t make_directory(pfa* h) {
  const pfa before = *h;  // the name and its components live in the record
  char name[PFA_NAME_SIZE];
  int32_t status = pfa_get_file_name(h, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, name);
  if (status != PFA_E_NO_ERROR) name[0] = '\0';
  int32_t step = pfa_put_component(h, PFA_COMP_EXT, "");
  if (status == PFA_E_NO_ERROR) status = step;
  step = pfa_put_component(h, PFA_COMP_NAME, "");
  if (status == PFA_E_NO_ERROR) status = step;
  h->version = 0;
  h->obj_type = PFA_OBJ_DIR;
  if (name[0] != '\0') {
    step = pfa_dir_join_text(h, name, h);
    if (step != PFA_E_NO_ERROR) {
      *h = before;
      return step;
    }
  }
  step = pfa_put_component(h, PFA_COMP_EXT, obj_type_get_ext(PFA_OBJ_DIR));
  return status != PFA_E_NO_ERROR ? status : step;
}

}  // namespace

extern "C" int32_t pfa_put_obj_type(pfa* h, int32_t type) { return pfa_put_obj_type_low(h, type, 1); }

extern "C" int32_t pfa_put_obj_type_low(pfa* h, int32_t type, int32_t lower) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (type == h->obj_type) return PFA_E_NO_ERROR;
  if (type == PFA_OBJ_OTHER || (type == PFA_OBJ_UNKNOWN && h->obj_type == PFA_OBJ_OTHER)) {
    h->obj_type = type;
    return PFA_E_NO_ERROR;
  }
  if (type == PFA_OBJ_DIR) return make_directory(h);
  const bool was_dir = h->obj_type == PFA_OBJ_DIR;
  char ext[PFA_NAME_SIZE];
  const char* table = obj_type_get_ext(type);
  snprintf(ext, sizeof ext, "%s", table != nullptr ? table : "");
  if (lower != 0) pro_str_tolower(ext, ext);
  if (ext[0] == '\0' && !(type == PFA_OBJ_UNKNOWN && was_dir)) return PFA_E_INVALID_INPUT;
  // Checked before the directory's last element moves back into the base
  // name, so that a refused type leaves the handle alone.
  if (was_dir) pfa_dir_to_file_name(h, type);
  h->obj_type = type;
  return pfa_put_component(h, PFA_COMP_EXT, ext);
}

extern "C" int32_t pfa_put_obj_type_keep_ext(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const char* now = obj_type_get_ext(h->obj_type);
  const char* next = obj_type_get_ext(type);
  if (now != nullptr && next != nullptr && now[0] != '\0' && next[0] != '\0' && strcmp(now, next) != 0) {
    dbg_err_crash_fmt("pfa_put_obj_type_keep_ext", "extension mismatch");
    return PFA_E_ERROR;
  }
  h->obj_type = type;
  return PFA_E_NO_ERROR;
}
