// pfa_open: opening a file handle at the descriptor level through its
// location, with numeric open flags; no announcements.
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"

// Opens a handle by settling its version, attaching a stream and letting the handle's location do
// the real open through PfaOpen. PFA_FLAG_OPEN is set after that call succeeds, and a failure
// there frees the stream again. The resolved version, and the location type filled in for
// NoLocation, stay on the handle even when a later step fails.
extern "C" int32_t pfa_open(pfa* h, int32_t version_mode, int32_t flags, int32_t permission) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if (pfa_is_on_local_host(h) == 0 || (h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_CANT_OPEN;
  if (h->loc_type == NoLocation) h->loc_type = PfaStdFilesystem;
  // The next version does not exist yet, so opening it makes sense only together with creating it.
  if (version_mode == 2 && (flags & PFA_OPEN_CREATE) == 0) return PFA_E_CANT_OPEN;
  int32_t version = 0;
  int32_t status = pfa_resolve_version(h, version_mode, &version);
  if (status != PFA_E_NO_ERROR) return status;
  h->version = static_cast<int16_t>(version);
  pfa_stream* s = nullptr;
  status = pfa_attach_new_stream(h, &s);
  if (status != PFA_E_NO_ERROR) return status;
  h->flags &= ~PFA_FLAG_OPEN;
  s->binary = (flags & PFA_OPEN_BINARY) != 0 ? 1u : 0u;
  char name[PFA_NAME_SIZE] = {};
  status = pfaloc_call_FLPIII(h, PfaOpen, name, flags, permission, h->version);
  if (status != PFA_E_NO_ERROR) {
    pfa_free_stream(&h->stream);
    return status;
  }
  h->flags |= PFA_FLAG_OPEN;
  pfa_update_remote_count(h, 1);
  // Creating may have added an entry, which makes a cached listing stale. An empty name means the
  // location reported none to drop the directory by.
  if (h->loc_type != PfaStdFilesystem && name[0] != '\0' && (flags & PFA_OPEN_CREATE) != 0)
    pfa_dir_cache_uncache_dir(name);
  return PFA_E_NO_ERROR;
}
