// pfa_new_containing_dir: the directory that holds a file, as a new
// directory handle.
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

// Works on a duplicate: base name, extension and version are emptied and the type becomes
// PFA_OBJ_DIR, which leaves the location. If a step fails the half-changed copy is freed;
// otherwise the caller must free the result.
extern "C" pfa* pfa_new_containing_dir(pfa* h) {
  pfa* copy = pfa_duplicate(h);
  if (copy == nullptr) return nullptr;
  if (pfa_is_dir(copy)) return copy;
  if (pfa_set_base_name(copy, "") == PFA_E_NO_ERROR && pfa_put_component(copy, PFA_COMP_EXT, "") == PFA_E_NO_ERROR &&
      pfa_put_version(copy, 0) == PFA_E_NO_ERROR && pfa_put_obj_type(copy, PFA_OBJ_DIR) == PFA_E_NO_ERROR)
    return copy;
  pfa_free_pro_file(&copy);
  return nullptr;
}
