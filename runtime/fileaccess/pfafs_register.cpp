// Registration of the built-in location types: the standard file system,
// the standard streams and UNC shares.
#include "runtime/fileaccess/pfa.h"

// Least form: no location registers methods yet.
extern "C" int32_t pfafs_register_locations(void) { return 0; }

// Least form: no location registers methods yet.
extern "C" int32_t pfafs_register_unc_location(void) { return 0; }
