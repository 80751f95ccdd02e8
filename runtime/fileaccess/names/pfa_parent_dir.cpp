// The parent directory of a handle, and a directory joined with a relative
// path text.
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_ui.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// The location builds the parent itself: any failure means there is none.
int32_t parent_by_location(pfa* h, pfa* target) {
  return pfaloc_call_FF(h, PfaMakeParent, target) == PFA_E_NO_ERROR ? PFA_E_NO_ERROR : PFA_E_ROOT_DIR;
}

// Cuts the directory's path before its last element; the later components
// become empty there.
int32_t cut_last_element(pfa* h, int32_t path) {
  int32_t start = 0;
  if (!pfa_component_last_element(h, path, '/', &start, nullptr)) return PFA_E_NOT_FOUND;
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  h->ranges[path].end = static_cast<int16_t>(start);
  for (int32_t i = path + 1; i < PFA_COMP_COUNT; ++i) h->ranges[i].start = h->ranges[i].end = h->ranges[path].end;
  h->name[start] = '\0';
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfa_get_parent_dir(pfa* h, pfa* target) {
  if (!pfa_is_valid(h) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  bool dir = pfa_is_dir(h) != 0;
  if (dir) {
    int32_t answer = pfa_ui_parent_dir_cb(h, target);
    if (answer == PFA_E_NO_ERROR || answer == PFA_E_ROOT_DIR) return answer;
  }
  int32_t path = -1;
  pfa_location_indexes(h, nullptr, nullptr, &path);
  if (dir && !pfa_has_location(h, nullptr)) {
    if (h->loc_type != PfaStdFilesystem) return PFA_E_ROOT_DIR;
    pfa* current = pfa_get_cur_dir();
    // The current directory always has a location: no second round here.
    if (!pfa_is_valid(current) || current == h || !pfa_has_location(current, nullptr)) return PFA_E_ROOT_DIR;
    return pfa_get_parent_dir(current, target);
  }
  if (dir) {
    char first = 0;
    int32_t length = path < 0 ? 0 : pfa_component_len(h, path);
    if (path < 0 || length == 0 || (length == 1 && pfa_component_first_char(h, path, &first) == 0 && first == '/'))
      return parent_by_location(h, target);
  }
  if (h != target) {
    int32_t status = pfa_copy_pro_file(h, target);
    if (status != PFA_E_NO_ERROR) return status;
  }
  int32_t status = pfa_make_absolute(target);
  if (status != PFA_E_NO_ERROR) return status;
  if (!dir) {
    status = pfa_set_base_name(target, "");
    if (status == PFA_E_NO_ERROR) status = pfa_put_component(target, PFA_COMP_EXT, "");
    if (status == PFA_E_NO_ERROR) status = pfa_put_component(target, PFA_COMP_PRIVATE, "");
    // The emptied name is the directory itself: only the type changes, not
    // the name as a type change would make it.
    if (status == PFA_E_NO_ERROR) target->obj_type = PFA_OBJ_DIR;
    target->version = 0;
    return status;
  }
  return cut_last_element(target, path);
}

extern "C" int32_t pfa_dir_join_text(pfa* h, const char* relative, pfa* target) {
  if (!pfa_is_valid(h) || !pfa_is_valid(target) || !pfa_is_dir(h)) return PFA_E_NOT_VALID;
  if (h != target) {
    int32_t status = pfa_copy_pro_file(h, target);
    if (status != PFA_E_NO_ERROR) return status;
  }
  return pfa_join_rel_path(target, target, relative);
}
