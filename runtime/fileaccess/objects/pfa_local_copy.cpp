// Temporary local copies of files on locations that cannot be the current
// directory, and their return over the original.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"

extern "C" int32_t pfa_make_local_temp(pfa* h, pfa** temp, int32_t type, int32_t copy) {
  if (h == nullptr || temp == nullptr) return 0;
  *temp = nullptr;
  if (pfa_can_be_cur_dir(h)) return 0;
  pfa* made = nullptr;
  if (pfa_alloc_pro_file(&made) != PFA_E_NO_ERROR) return 0;
  if (pfa_make_temp_name(made, type) != PFA_E_NO_ERROR || (copy && pfa_copy_file(h, 0, made, 0) != PFA_E_NO_ERROR)) {
    pfa_free_pro_file(&made);
    return 0;
  }
  *temp = made;
  return 1;
}

extern "C" int32_t pfa_make_local_copy(pfa* h, pfa** temp, int32_t type) {
  return pfa_make_local_temp(h, temp, type, 1);
}

// A copy back that fails keeps the temporary file and its handle, so the
// only good copy of the work is not lost: 0.
extern "C" int32_t pfa_finish_local_copy(pfa* h, pfa** temp, int32_t discard) {
  if (temp == nullptr || *temp == nullptr) return 0;
  if (!discard && pfa_copy_file(*temp, 0, h, 0) != PFA_E_NO_ERROR) return 0;
  pfa_delete_file(*temp, 0);
  pfa_dispose(temp);
  return 1;
}
