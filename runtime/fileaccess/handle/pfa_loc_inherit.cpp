// Inheritance between location types, and stripping a type down to its
// name claims. A location copies a base location's methods first and then
// overrides some of them; the copy is taken once, so methods added to the
// base later do not reach it.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

namespace {

bool may_inherit(int32_t type, int32_t from) {
  const char* const name = "pfa_loc_type_inherit_methods";
  if (!pfa_loc_type_in_range(type) || !pfa_loc_type_in_range(from)) {
    dbg_err_crash_fmt(name, "args out of range");
    return false;
  }
  if (type != pfa_loc_current_type) {
    dbg_err_crash_fmt(name, "not currently registering %s", pfa_loc_type_label(type));
    return false;
  }
  if (!pfa_loc_type_registered(from)) {
    dbg_err_crash_fmt(name, "can't inherit methods from as-yet-unregistered %s", pfa_loc_type_label(from));
    return false;
  }
  // With type 0 open (none) or nothing ever set up there is no row to fill.
  return pfa_loc_registry != nullptr && type != NoLocation;
}

// The access test of a stripped type: nothing is accessible.
int32_t access_refused(pfa*, int32_t, int32_t) { return 0; }

}  // namespace

extern "C" int32_t pfa_loc_type_inherit_methods(int32_t type, int32_t from) {
  if (!may_inherit(type, from)) return 0;
  for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m)
    pfa_loc_registry[type].methods[m] = pfa_loc_registry[from].methods[m];
  return 1;
}

extern "C" int32_t pfa_loc_type_inherit_method(int32_t type, int32_t from, int32_t method) {
  if (!pfa_loc_method_in_range(method)) {
    dbg_err_crash_fmt("pfa_loc_type_inherit_methods", "args out of range");
    return 0;
  }
  if (!may_inherit(type, from)) return 0;
  pfa_loc_registry[type].methods[method] = pfa_loc_registry[from].methods[method];
  return pfa_loc_registry[type].methods[method] != nullptr ? 1 : 0;
}

extern "C" int32_t pfa_location_unregister(int32_t type) {
  if (pfa_loc_registry == nullptr) return 0;
  if (type < 1 || type >= PFA_LOC_TYPE_COUNT) {
    dbg_err_crash_fmt("pfa_location_unregister", "invalid type index %d", type);
    return 0;
  }
  if (!pfa_loc_type_registered(type)) return 0;
  // The type keeps its mark and its name claims, so names it claims still
  // get its type, but everything else on them is missing.
  pfa_loc_row& row = pfa_loc_registry[type];
  const pfa_loc_func claim = row.methods[PfaClaimLocation];
  for (pfa_loc_func& slot : row.methods) slot = nullptr;
  row.methods[PfaClaimLocation] = claim;
  row.methods[PfaAccess] = reinterpret_cast<pfa_loc_func>(&access_refused);
  return 1;
}
