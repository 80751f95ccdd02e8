// Least form of version resolution: no location lists numbered versions
// yet, so only mode 0 (the version the handle names) resolves; the latest
// and the next version are not found.
#include "runtime/fileaccess/pfa_open.h"

extern "C" int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* number) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (number == nullptr || version_mode < 0 || version_mode > 2) return PFA_E_INVALID_INPUT;
  if (version_mode != 0) return PFA_E_NOT_FOUND;
  *number = h->version;
  return PFA_E_NO_ERROR;
}
