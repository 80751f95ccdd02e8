// Resolving a handle's version number.
#include "runtime/fileaccess/pfa_version.h"

// Least form until its owner lands: every mode answers the handle's own
// version; the location and the directory are not asked yet.
extern "C" int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (out == nullptr || version_mode < 0 || version_mode > 2) return PFA_E_INVALID_INPUT;
  *out = h->version;
  return PFA_E_NO_ERROR;
}
