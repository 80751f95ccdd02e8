// Setting a handle's object type.
#include "runtime/fileaccess/pfa.h"

// Least form: the type is stored; the extension is not adjusted yet.
extern "C" int32_t pfa_put_obj_type(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  h->obj_type = type;
  return PFA_E_NO_ERROR;
}
