// What a handle's location allows: a current directory on the standard file
// system, and case-free names there. Shares and other locations come with
// their registrars.
#include "runtime/fileaccess/pfa_loc_query.h"

extern "C" int32_t pfa_can_be_cur_dir(const pfa* h) {
  return pfa_is_valid(h) && h->loc_type == PfaStdFilesystem ? 1 : 0;
}

extern "C" int32_t pfa_loc_is_case_sensitive(const pfa*) { return 0; }
