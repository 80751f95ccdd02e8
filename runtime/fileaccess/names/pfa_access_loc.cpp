// Questions put to a handle's location: case sensitivity, transience,
// versioning, the current-directory and CDX allowances, and its numbered
// properties. A location without the method answers the default each
// question names.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_unc_check.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

pfa* mut(const pfa* h) { return const_cast<pfa*>(h); }

// 1 when the location has the method (the answer of the call is then the
// location's own).
bool has(const pfa* h, int32_t method) {
  pfa* target = mut(h);
  return pfa_is_valid(h) && pfaloc_get_func(&target, method, pfa_loc_method_table[method].code, nullptr) == 1;
}

// 1 when the property is available and reads "true"; -1 when unavailable.
int32_t property_true(const pfa* h, int32_t number) {
  char* value = nullptr;
  if (pfa_get_property(h, number, &value) != PFA_E_NO_ERROR || value == nullptr) return -1;
  return strcmp(value, "true") == 0 ? 1 : 0;
}

}  // namespace

extern "C" int32_t pfa_get_property(const pfa* h, int32_t number, char** value) {
  if (!pfa_is_valid(h) || number < 1 || number > 11) return PFA_E_INVALID_INPUT;
  if (!has(h, PfaGetProperty)) return PFA_E_NOT_VALID;
  return pfaloc_call_FIP(mut(h), PfaGetProperty, number, value);
}

extern "C" int32_t pfa_can_be_cur_dir(const pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  if (h->loc_type == PfaStdFilesystem) return 1;
  return h->loc_type == PfaUNC && pfa_disable_unc_check() ? 1 : 0;
}

extern "C" int32_t pfa_loc_is_case_sensitive(const pfa* h) {
  if (has(h, PfaCaseSensitiveLoc)) return pfaloc_call_F(mut(h), PfaCaseSensitiveLoc);
  return property_true(h, 11) != 0 ? 1 : 0;
}

extern "C" int32_t pfa_loc_is_transient(const pfa* h) {
  return has(h, PfaLocIsTransient) ? pfaloc_call_F(mut(h), PfaLocIsTransient) : 0;
}

extern "C" int32_t pfa_loc_versioning(const pfa* h) {
  return has(h, PfaLocGetVersioning) ? pfaloc_call_F(mut(h), PfaLocGetVersioning) : -1;
}

extern "C" int32_t pfa_loc_uses_versions(const pfa* h) {
  return has(h, PfaLocGetVersioning) ? (pfa_loc_versioning(h) & 0x2) != 0 : 1;
}

extern "C" int32_t pfa_loc_versioning_bit4(const pfa* h) {
  return has(h, PfaLocGetVersioning) ? (pfa_loc_versioning(h) & 0x4) != 0 : 0;
}

extern "C" int32_t pfa_loc_versioning_bit1(const pfa* h) {
  return has(h, PfaLocGetVersioning) ? (pfa_loc_versioning(h) & 0x1) != 0 : 1;
}

extern "C" int32_t pfa_loc_allows_cdx(const pfa* h) {
  return has(h, PfaLocDisallowsCDX) && pfaloc_call_F(mut(h), PfaLocDisallowsCDX) == 0 ? 1 : 0;
}

extern "C" int32_t pfa_loc_property5_true(const pfa* h) {
  const int32_t answer = property_true(h, 5);
  if (answer >= 0) return answer;
  return pfa_is_server_workspace(h) ? 0 : 1;
}
