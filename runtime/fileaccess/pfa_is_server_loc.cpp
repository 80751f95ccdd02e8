// Whether a handle lies on a server location. No server location type is
// registered yet, so no handle does.
#include "runtime/fileaccess/pfa_loc_query.h"

extern "C" int32_t pfa_is_server_loc(const pfa*) { return 0; }
