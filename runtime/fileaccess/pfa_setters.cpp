// Setters of a handle's version, string version, location and location
// type, the copy of type and version between handles, and the hand-over of
// tag hints to the location.
#include <stdio.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_version.h"

namespace {

int32_t component_length(const pfa* h, int32_t index) { return h->ranges[index].end - h->ranges[index].start; }

}  // namespace

extern "C" int32_t pfa_put_version(pfa* h, int32_t version) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  h->version = static_cast<int16_t>(version);
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  return PFA_E_NO_ERROR;
}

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
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) pfa_put_component(h, i, "");
  int32_t prefix = 0;
  return pfa_claim_location(h, text, &prefix, type);
}

extern "C" int32_t pfa_put_loc_type(pfa* h, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (!pfa_loc_type_registered(type)) return PFA_E_INVALID_INPUT;
  h->loc_type = type;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_copy_type_and_version(pfa* from, pfa* to, int32_t version_mode) {
  if (!pfa_is_valid(from) || !pfa_is_valid(to)) return PFA_E_NOT_VALID;
  // A name that does not fit at the target is refused whole, before either
  // part is copied: a half-copied name would name another file there.
  const int32_t name_grows = component_length(from, PFA_COMP_NAME) - component_length(to, PFA_COMP_NAME);
  const int32_t ext_grows = component_length(from, PFA_COMP_EXT) - component_length(to, PFA_COMP_EXT);
  if (to->ranges[PFA_COMP_COUNT - 1].end + name_grows + ext_grows >= PFA_NAME_SIZE) return PFA_E_NOT_VALID;
  // The part that shrinks goes first, so the name fits at every step.
  const int32_t first = ext_grows < 0 ? PFA_COMP_EXT : PFA_COMP_NAME;
  const int32_t second = first == PFA_COMP_EXT ? PFA_COMP_NAME : PFA_COMP_EXT;
  if (pfa_copy_component(from, to, first) != PFA_E_NO_ERROR || pfa_copy_component(from, to, second) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  to->obj_type = from->obj_type;
  if (version_mode == 0) {
    to->version = from->version;
    return PFA_E_NO_ERROR;
  }
  int32_t version = 0;
  const int32_t status = pfa_resolve_version(to, version_mode, &version);
  if (status != PFA_E_NO_ERROR) return status;
  to->version = static_cast<int16_t>(version);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_supports_ugc_tag_hints(pfa* h) { return pfaloc_supports_method(h, PfaLocUgcTagHint); }

extern "C" int32_t pfaloc_put_ugc_tag_hints(pfa* h, int32_t count, const char16_t** tags) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (count < 0 || tags == nullptr) return PFA_E_INVALID_INPUT;
  if (get_run_mode() == 2000) {
    dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %d tags", count);
    for (int32_t i = 0; i < count; ++i) dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %ws", tags[i]);
  }
  pfaloc_call_FIP(h, PfaLocUgcTagHint, count, static_cast<void*>(tags));
  return PFA_E_NO_ERROR;
}
