// Setting a handle's object type. For now the type is stored as given;
// the name rules of the type come with the type table's checks.
#include "runtime/fileaccess/pfa_obj_type.h"

extern "C" int32_t pfa_put_obj_type(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  h->obj_type = type;
  return PFA_E_NO_ERROR;
}
