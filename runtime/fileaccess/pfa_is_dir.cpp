// Whether a handle names a directory.
#include "runtime/fileaccess/pfa_loc_query.h"

extern "C" int32_t pfa_is_dir(const pfa* h) { return pfa_is_valid(h) && h->obj_type == PFA_OBJ_DIR ? 1 : 0; }
