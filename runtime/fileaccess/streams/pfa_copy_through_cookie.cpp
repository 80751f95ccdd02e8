// The copy between two streams up to a cookie, which only the location of
// both handles knows how to make. The handles reach the location in the
// order given: the file system's copy reads the first and writes the
// second, and a delegating location passes its inner handles on the same
// way.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

extern "C" int32_t pfa_copy_through_cookie(pfa* source, pfa* target, void* p, void* q) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  if (source->loc_type != target->loc_type) {
    dbg_err_crash_fmt("pfa_copy_through_cookie", "tried to call with different locations %d and %d", source->loc_type,
                      target->loc_type);
    return PFA_E_NOT_VALID;
  }
  return pfaloc_call_FLFLPP(source, PfaCopyThruCookie, target, p, q);
}
