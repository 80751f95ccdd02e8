// Environment lookup of the port. The port table's slot joins it with the
// port table itself; until then it is the C library's getenv, which is the
// slot's "Legacy" filling.
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"

extern "C" char* btk_getenv(const char* name) { return getenv(name); }
