// The current directory. Not made yet: there is none, and a name that is
// not absolute stays as it is.
#include "runtime/fileaccess/pfa_cur_dir.h"

extern "C" pfa* pfa_get_cur_dir(void) { return nullptr; }

extern "C" int32_t pfa_make_absolute(pfa* h) { return pfa_is_valid(h) ? PFA_E_NO_ERROR : PFA_E_NOT_VALID; }
