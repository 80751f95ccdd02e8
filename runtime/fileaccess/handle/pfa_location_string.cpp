// A handle's location as text: the location's own form (PfaGetLocationString)
// and its neutral form (PfaGetNeutralLocation).
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// A location without the method gives the empty text.
int32_t location_text(const pfa* h, int32_t method, char* buf, int32_t* type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  char local[PFA_NAME_SIZE];
  char* text = buf != nullptr ? buf : local;
  text[0] = '\0';
  int16_t length = 0;
  int32_t status = pfaloc_call_FPPS(const_cast<pfa*>(h), method, text, &length, PFA_NAME_SIZE);
  if (status == -1) {
    text[0] = '\0';
    status = PFA_E_NO_ERROR;
  }
  if (type != nullptr) *type = h->loc_type;
  return status;
}

}  // namespace

extern "C" int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type) {
  return location_text(h, PfaGetLocationString, buf, type);
}

extern "C" int32_t pfa_get_neutral_location(const pfa* h, char* buf, int32_t* type) {
  return location_text(h, PfaGetNeutralLocation, buf, type);
}
