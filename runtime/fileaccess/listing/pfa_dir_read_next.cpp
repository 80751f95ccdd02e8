// pfa_dir_read_next: the next entry of an open directory listing, as the
// directory's location hands it out, placed in the directory's location
// with its type left to be found (-4).
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"

namespace {

// An entry the location gave no location to lives where its directory
// does.
void place_in_directory(pfa* dir, pfa* entry) {
  if (pfa_has_location(entry, nullptr) != 0 || (entry->flags & PFA_FLAG_OPEN) != 0) return;
  entry->obj_type = PFA_OBJ_UNKNOWN;
  pfa_copy_location(dir, entry);
  entry->loc_type = dir->loc_type;
}

}  // namespace

extern "C" int32_t pfa_dir_read_next(pfa* dir, pfa* entry) {
  if (!pfa_is_valid(dir) || !pfa_is_valid(entry) || dir->obj_type != PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((dir->flags & PFA_FLAG_OPEN) == 0 || dir->stream == nullptr) return PFA_E_INACTIVE;
  const int32_t status = pfaloc_call_FLPPPI(dir, PfaDirReadNext, entry, nullptr, nullptr, 0);
  if (status == PFA_E_NO_ERROR) place_in_directory(dir, entry);
  entry->flags |= PFA_FLAG_NAME_AS_LISTED;
  return status;
}
