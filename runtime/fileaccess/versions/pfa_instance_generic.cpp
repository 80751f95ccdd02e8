// Finding the file behind an instance handle: its generic's latest version,
// or the library search in its own directory and the other space; and an
// instance handle moved into the workspace or the common space.
#include <string.h>

#include <initializer_list>

#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// The name flags of a handle's location alone.
constexpr int32_t kLocationFlags = 7;

// Empties the three location components in turn and stops at the first failure, so a handle can
// come back partly cleared. Both callers pass a duplicate and free it in that case.
int32_t clear_location(pfa* h) {
  for (int32_t index : {PFA_COMP_LOC1, PFA_COMP_LOC2, PFA_COMP_LOC3}) {
    const int32_t status = pfa_put_component(h, index, "");
    if (status != PFA_E_NO_ERROR) return status;
  }
  return PFA_E_NO_ERROR;
}

// Reports whether the search succeeded and nothing more; the entry it finds is not handed on, so
// callers keep working with h. found_in_space may pass the null that dir_of gives on failure,
// which pfa_is_valid has to refuse before the search.
bool found_in(pfa* dir, pfa* h) {
  pfa* found = nullptr;
  return pfa_is_valid(dir) && pfa_library_search(dir, h, &found) == PFA_E_NO_ERROR;
}

// A directory handle on a wide path; null when it cannot be made.
pfa* dir_of(const char16_t* path) {
  char narrow[PFA_NAME_SIZE];
  // One byte is held back from the conversion for the separator that may be appended below.
  if (btk_wstr_to_str_sized(narrow, PFA_NAME_SIZE - 1, path) == nullptr) return nullptr;
  const size_t n = strlen(narrow);
  if (n > 0 && narrow[n - 1] != '\\' && narrow[n - 1] != '/') strcat(narrow, "\\");
  pfa* dir = nullptr;
  if (pfa_alloc_pro_file(&dir) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_parse_to_pro_file(dir, narrow) != PFA_E_NO_ERROR) pfa_free_pro_file(&dir);
  return dir;
}

bool found_in_space(int32_t (*space)(char16_t*), pfa* h) {
  char16_t path[PFA_NAME_SIZE];
  if (space(path) != PFA_E_NO_ERROR) return false;
  pfa* dir = dir_of(path);
  const bool found = found_in(dir, h);
  if (dir != nullptr) pfa_free_pro_file(&dir);
  return found;
}

bool is_instance(const pfa* h) { return pfa_is_valid(h) && (h->flags & PFA_FLAG_INSTANCE) != 0; }

}  // namespace

extern "C" pfa* pfa_new_generic_pfa(const pfa* h) {
  if (!is_instance(h)) return nullptr;
  pfa* dup = pfa_duplicate(h);
  if (dup == nullptr) return nullptr;
  char instance[PFA_NAME_SIZE];
  if (pfa_inst_to_generic(dup, instance, 0) == 0) {
    pfa_free_pro_file(&dup);
    return nullptr;
  }
  int32_t version = 0;
  if (pfa_loc_uses_versions(dup) && pfa_set_latest_version(dup, &version) == PFA_E_NO_ERROR) return dup;
  // Taken while dup still has its location components, because clear_location removes them before
  // the search. This point is also reached when the location keeps versions but the latest one
  // could not be set.
  pfa* parent = pfa_new_location_dir(dup);
  pfa* other = nullptr;
  pfa_alloc_pro_file(&other);
  // The order matters: both handles must exist before the swap fills other from parent. A swap
  // result other than 1 ends the attempt, so then not even parent is searched.
  const bool found = parent != nullptr && other != nullptr && pfa_swap_pdm_space(parent, other) == 1 &&
                     clear_location(dup) == PFA_E_NO_ERROR && (found_in(parent, dup) || found_in(other, dup));
  if (parent != nullptr) pfa_free_pro_file(&parent);
  if (other != nullptr) pfa_free_pro_file(&other);
  // Returning dup after a failed search relies on pfa_free_pro_file setting the pointer to null.
  if (!found) pfa_free_pro_file(&dup);
  return dup;
}

extern "C" pfa* pfa_relocate_instance_pfa(const pfa* h) {
  if (!is_instance(h)) return nullptr;
  pfa* dup = pfa_duplicate(h);
  if (dup == nullptr) return nullptr;
  char location[PFA_NAME_SIZE];
  char16_t wide[PFA_NAME_SIZE];
  // A location that cannot be fetched or widened is treated like one outside both spaces: the copy
  // goes back unchanged.
  if (pfa_get_file_name(dup, kLocationFlags, location) != PFA_E_NO_ERROR ||
      btk_str_to_wstr_sized(wide, PFA_NAME_SIZE, location) == nullptr || pfa_in_pdm_space(wide) == 0)
    return dup;
  const bool found = clear_location(dup) == PFA_E_NO_ERROR &&
                     (found_in_space(pfa_get_pdm_workspace, dup) || found_in_space(pfa_get_pdm_commonspace, dup));
  if (!found) pfa_free_pro_file(&dup);
  return dup;
}
