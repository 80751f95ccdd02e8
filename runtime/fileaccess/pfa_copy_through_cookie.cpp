// The copy between two streams up to a cookie, which only the location of
// both handles knows how to make.
#include "binding/startup/tk_dbg.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_print.h"

extern "C" int32_t pfa_copy_through_cookie(pfa* to, pfa* from, void* p, void* q) {
  if (!pfa_is_valid(to) || !pfa_is_valid(from)) return PFA_E_NOT_VALID;
  if (to->loc_type != from->loc_type) {
    dbg_err_crash_fmt("pfa_copy_through_cookie", "tried to call with different locations %d and %d", to->loc_type,
                      from->loc_type);
    return PFA_E_NOT_VALID;
  }
  return pfaloc_call_FLFLPP(to, PfaCopyThruCookie, from, p, q);
}
