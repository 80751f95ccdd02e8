// The copy of base name, extension, type and version from one handle to
// another, the version resolved at the target on request.
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

int32_t component_length(const pfa* h, int32_t index) { return h->ranges[index].end - h->ranges[index].start; }

}  // namespace

extern "C" int32_t pfa_copy_type_and_version(pfa* from, pfa* to, int32_t version_mode) {
  if (!pfa_is_valid(from) || !pfa_is_valid(to)) return PFA_E_NOT_VALID;
  // A name that does not fit at the target is refused whole, before either
  // part is copied: a half-copied name would name another file there.
  const int32_t name_grows = component_length(from, PFA_COMP_NAME) - component_length(to, PFA_COMP_NAME);
  const int32_t ext_grows = component_length(from, PFA_COMP_EXT) - component_length(to, PFA_COMP_EXT);
  if (to->ranges[PFA_COMP_COUNT - 1].end + name_grows + ext_grows >= PFA_NAME_SIZE) return PFA_E_NOT_VALID;
  // The part that shrinks goes first, so the name fits at every step.
  const int32_t first = ext_grows < 0 ? PFA_COMP_EXT : PFA_COMP_NAME;
  const int32_t second = first == PFA_COMP_EXT ? PFA_COMP_NAME : PFA_COMP_EXT;
  if (pfa_copy_component(from, to, first) != PFA_E_NO_ERROR || pfa_copy_component(from, to, second) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  to->obj_type = from->obj_type;
  if (version_mode == 0) {
    to->version = from->version;
    return PFA_E_NO_ERROR;
  }
  int32_t version = 0;
  const int32_t status = pfa_resolve_version(to, version_mode, &version);
  if (status != PFA_E_NO_ERROR) return status;
  to->version = static_cast<int16_t>(version);
  return PFA_E_NO_ERROR;
}
