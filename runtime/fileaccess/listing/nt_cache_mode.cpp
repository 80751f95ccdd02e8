// The process-wide mode of the NT directory cache: 0 off, 1 change
// notifications, 2 last-write times.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/listing/nt_cache.h"

int32_t nt_directory_caching = 2;

extern "C" int32_t set_nt_directory_caching(int32_t mode) {
  // Listings open under the old mode carry the old mode's state.
  if (nt_directory_caching != 0 && mode != 0) dbg_info_msg("set_nt_directory_caching", "existing dirs may act strange");
  nt_directory_caching = mode;
  return mode;
}

extern "C" int32_t nt_cache_get_mode(void) { return nt_directory_caching; }
