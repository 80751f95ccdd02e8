// Deleting the file a handle names (least form: the named version only).
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"

extern "C" int32_t pfa_delete_file(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_NOT_ALLOWED;
  if (mode != 0) return PFA_E_INVALID_INPUT;
  char name[PFA_NAME_SIZE];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  return btk_remove(name) == 0 ? PFA_E_NO_ERROR : PFA_E_NOT_FOUND;
}
