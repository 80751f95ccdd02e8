// Wide-text twins of the name setters: the narrow setters with a
// conversion on the way in.
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Runs set with the narrow form of text (null stays null).
template <class Set>
int32_t with_narrow(const char16_t* text, Set set) {
  if (text == nullptr) return set(nullptr);
  char* narrow = pro_wcs_to_new_mbs(text);
  if (narrow == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t status = set(narrow);
  memmgr_freemem(narrow);
  return status;
}

}  // namespace

extern "C" int32_t pfa_set_wextension(pfa* h, const char16_t* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h](const char* narrow) { return pfa_set_extension(h, narrow); });
}

extern "C" int32_t pfa_set_wbase_name(pfa* h, const char16_t* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h](const char* narrow) { return pfa_set_base_name(h, narrow); });
}

extern "C" int32_t pfa_set_wlocation(pfa* h, const char16_t* text, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h, type](const char* narrow) { return pfa_set_location(h, narrow, type); });
}
