// Deleting a file by version: the named one, the latest, or every version
// (stopping at the first failure), the handle's own version restored.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Swaps the given version into the handle for one location call and puts the old one back whether
// or not the delete worked, so callers can go through several versions on one handle.
int32_t delete_version(pfa* h, int32_t version) {
  const int32_t own = h->version;
  h->version = version;
  const int32_t status = pfaloc_call_F(h, PfaDeleteFile);
  h->version = own;
  return status;
}

}  // namespace

extern "C" int32_t pfa_delete_file(pfa* h, int32_t mode) {
  PfaParsedForm parsed_h(h);
  h = parsed_h.h;
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  // An open handle is refused, so pfa_create_private_file closes its handle before it deletes the
  // file.
  if ((h->flags & PFA_FLAG_OPEN) != 0 || pfa_is_on_local_host(h) == 0) return PFA_E_NOT_ALLOWED;
  int32_t status;
  switch (mode) {
    case 0: status = pfaloc_call_F(h, PfaDeleteFile); break;
    case 1: {
      int32_t latest = 0;
      // A failed lookup becomes the answer, with nothing deleted.
      status = pfa_resolve_version(h, 1, &latest);
      if (status == PFA_E_NO_ERROR) status = delete_version(h, latest);
      break;
    }
    case 3: {
      int32_t* list = nullptr;
      const int32_t count = pfa_get_versions(h, &list);
      // An empty version list is a failure here, not a delete with nothing to do.
      if (count <= 0) {
        xar_free(&list);
        return PFA_E_NO_ACCESS;
      }
      status = PFA_E_NO_ERROR;
      // Deletes are not undone: if the second of three fails, the first is gone, the third stays
      // and the second's status is returned.
      for (int32_t i = 0; i < count && status == PFA_E_NO_ERROR; i++) status = delete_version(h, list[i]);
      xar_free(&list);
      break;
    }
    default: return PFA_E_INVALID_INPUT;
  }
  if (status == PFA_E_NO_ERROR && h->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(h);
  return status;
}
