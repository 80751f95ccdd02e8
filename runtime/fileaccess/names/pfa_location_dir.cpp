// Directory handles made from another handle's location.
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

// Both calls copy a handle's location and then mark the result as a directory: one on a newly
// allocated handle passed to the caller, the other on an existing handle that is reset first.
extern "C" pfa* pfa_new_location_dir(const pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  pfa* dir = nullptr;
  if (pfa_alloc_pro_file(&dir) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_copy_location(const_cast<pfa*>(h), dir) != 0 || pfa_put_obj_type(dir, PFA_OBJ_DIR) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&dir);
    return nullptr;
  }
  return dir;
}

extern "C" int32_t pfa_reset_to_location_dir(const pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target)) return PFA_E_INVALID_INPUT;
  // Resetting the target first would lose the location to copy.
  if (source == target) {
    pfa* copy = pfa_duplicate(source);
    if (copy == nullptr) return PFA_E_NO_SPACE;
    // The copy is a different handle from the target, so this recursion goes one level deep.
    int32_t status = pfa_reset_to_location_dir(copy, target);
    pfa_free_pro_file(&copy);
    return status;
  }
  // From here on the target's former content is gone, even when a later step fails.
  if (pfa_recycle_pro_file(&target) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  if (pfa_copy_location(const_cast<pfa*>(source), target) != 0) return PFA_E_INVALID_INPUT;
  return pfa_put_obj_type(target, PFA_OBJ_DIR);
}
