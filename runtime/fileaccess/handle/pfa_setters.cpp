// Setters of a handle's version, string version, location and location
// type, and the hand-over of tag hints to the location.
#include <stdio.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

// The field has 16 bits, so the version must fit in them: 65537 would be kept as 1.
extern "C" int32_t pfa_put_version(pfa* h, int32_t version) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  h->version = static_cast<int16_t>(version);
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  return PFA_E_NO_ERROR;
}

// The text lives in the private component, and null counts as empty. The numeric version is reset
// only once the text is stored, so a failure leaves version and flags as they were.
extern "C" int32_t pfa_put_string_version(pfa* h, const char* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t status = pfa_put_component(h, PFA_COMP_PRIVATE, text != nullptr ? text : "");
  if (status != PFA_E_NO_ERROR) return status;
  h->version = 0;
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_set_location(pfa* h, const char* text, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (text == nullptr) return PFA_E_INVALID_INPUT;
  // The old location's parts go first, so none of them can mix with the new ones. They stay
  // cleared if the claim then fails.
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) pfa_put_component(h, i, "");
  int32_t prefix = 0;
  return pfa_claim_location(h, text, &prefix, type);
}

// Type 0 passes, because it counts as registered, and leaves the handle without location methods.
// The name components are not touched.
extern "C" int32_t pfa_put_loc_type(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (!pfa_loc_type_registered(type)) return PFA_E_INVALID_INPUT;
  h->loc_type = type;
  return PFA_E_NO_ERROR;
}

// Gives -1 when the location has the method but none to ask about its support.
extern "C" int32_t pfa_supports_ugc_tag_hints(pfa* h) { return pfaloc_supports_method(h, PfaLocUgcTagHint); }

extern "C" int32_t pfaloc_put_ugc_tag_hints(pfa* h, int32_t count, const char16_t** tags) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (count < 0 || tags == nullptr) return PFA_E_INVALID_INPUT;
  if (get_run_mode() == 2000) {
    dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %d tags", count);
    for (int32_t i = 0; i < count; ++i) dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %ws", tags[i]);
  }
  // The location's answer is dropped, so success does not show that the hints were used.
  pfaloc_call_FIP(h, PfaLocUgcTagHint, count, static_cast<void*>(tags));
  return PFA_E_NO_ERROR;
}
