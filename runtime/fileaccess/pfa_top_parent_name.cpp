// The name of the topmost parent of a handle's object, as its location
// tells it. Least form: the user-interface manager is not asked.
#include "runtime/fileaccess/pfa_loc.h"

extern "C" int32_t pfa_top_parent_name(pfa* h, char* out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t status = pfaloc_call_FP(h, PfaTopParentName, out);
  return status == -1 ? PFA_E_ERROR : status;
}
