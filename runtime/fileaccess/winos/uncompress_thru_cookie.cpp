// uncompress_thru_cookie: the plain text in front of compressed data,
// copied by the location up to the compress format's magic bytes.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

const char kMagic[2] = {'\x1F', '\x9D'};

}  // namespace

extern "C" int32_t uncompress_thru_cookie(pfa* source, pfa* target, int32_t* at_end) {
  if (pfa_is_valid(source) && pfa_is_valid(target) && source->loc_type == target->loc_type)
    return pfaloc_call_FLFLPP(source, PfaCopyThruCookie, target, const_cast<char*>(kMagic), at_end);
  dbg_err_crash_fmt("uncompress_thru_cookie", "the hard way not implemented");
  return PFA_E_NO_ERROR;
}
