// pfac_decide: whether the enciphered-file layer substitutes a stream for a
// handle opened in a mode.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// A first version that does not exist yet is listed under the name without
// its ".1".
bool listed_as_first_version(pfa* h, const char* name) {
  if (!pfa_loc_uses_versions(h) || h->obj_type == PFA_OBJ_OTHER || h->version != 1 || pfa_access(h, 0) != 0)
    return false;
  const size_t n = strlen(name);
  if (n < 2 || strcmp(name + n - 2, ".1") != 0) return false;
  char shorter[PFA_NAME_SIZE];
  memcpy(shorter, name, n - 2);
  shorter[n - 2] = '\0';
  return pfac_listed(shorter);
}

}  // namespace

extern "C" int32_t pfac_decide(pfa* h, const char* mode) {
  char name[PFA_NAME_SIZE];
  if (!pfa_is_valid(h) || mode == nullptr || pfac_absolute_name(h, name) != PFA_E_NO_ERROR) return PFAC_LEAVE;
  if (pfac_mode_writes(mode)) {
    const int32_t added = pfac_list_add(name);
    if (added < 0) return PFAC_REFUSED;
    if (pfac_layer.decide == nullptr || pfac_layer.decide(h, name) == 0) {
      pfac_list_remove(name);
      return PFAC_LEAVE;
    }
    return PFAC_WRITE;
  }
  return pfac_listed(name) || listed_as_first_version(h, name) ? PFAC_LISTED_READ : PFAC_WRITE;
}
