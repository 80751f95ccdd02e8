// The instance handle attached to a handle.
#include "runtime/fileaccess/pfa_inst_handle.h"

// Least form until its owner lands: no handle carries an instance handle
// yet.
extern "C" int32_t pfa_get_inst_pfa(pfa* h, pfa** out, int32_t) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_INVALID_INPUT;
  *out = nullptr;
  return PFA_E_NOT_FOUND;
}
