// The location claim: the registered location types are asked, highest
// first, which of them owns a name's location prefix. The standard file
// system (type 1) accepts nearly every name, so it is asked last.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

extern "C" int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (name == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t saved = h->loc_type;
  char* colon = strchr(const_cast<char*>(name), ':');
  int32_t status = PFA_E_NOT_FOUND;
  for (int32_t t = PFA_LOC_TYPE_COUNT - 1; t >= 1; --t) {
    if ((type > 0 && t != type) || !pfa_loc_type_registered(t)) continue;
    h->loc_type = t;
    int16_t count = 0;
    // Without a count the location takes the whole text as its directory.
    status =
        pfaloc_call_FPPP(h, PfaClaimLocation, const_cast<char*>(name), colon, prefix_len != nullptr ? &count : nullptr);
    if (status == PFA_E_NO_ERROR) {
      if (prefix_len != nullptr) *prefix_len = count;
      return PFA_E_NO_ERROR;
    }
  }
  h->loc_type = saved;
  return status;
}
