// Registration of the built-in location types: the standard file system,
// the standard streams and UNC shares.
#include "runtime/fileaccess/pending_i30-rw.h"
#include "runtime/fileaccess/pfa_loc.h"

// Least form: the types register their stream methods only.
extern "C" int32_t pfafs_register_locations(void) {
  pfa_loc_register_setup(PfaStdFilesystem);
  pfafs_register_stream_methods(PfaStdFilesystem);
  pfa_loc_register_setup(PfaStdio);
  pfafs_register_stream_methods(PfaStdio);
  pfa_loc_register_setup(NoLocation);
  return 0;
}

// Least form: no location registers methods yet.
extern "C" int32_t pfafs_register_unc_location(void) { return 0; }
