// Resolving a relative handle against a base directory.
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

// Completes a relative handle from a base directory. The target first receives a copy of the
// relative handle, unless both are the same handle, and is then joined to the base in place. An
// absolute handle passes through pfa_parse_join unchanged, while the stricter variant for
// directories lets pfa_resolve_in_dir refuse it.
extern "C" int32_t pfa_parse_join(pfa* base, pfa* rel, pfa* target) {
  if (!pfa_is_valid(base) || !pfa_is_valid(rel) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  // A base with an empty name counts as no base, so rel is passed on as it is, even when relative.
  if (base->name[0] == '\0') return rel == target ? PFA_E_NO_ERROR : pfa_copy_pro_file(rel, target);
  if (!pfa_is_dir(base)) return PFA_E_NOT_VALID;
  int32_t status = rel == target ? PFA_E_NO_ERROR : pfa_copy_pro_file(rel, target);
  if (status == PFA_E_NO_ERROR && !pfa_is_absolute(target)) status = pfa_resolve_in_dir(base, target);
  return status;
}

extern "C" int32_t pfa_resolve_in_dir(pfa* base, pfa* h) {
  if (!pfa_is_valid(base) || !pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (!pfa_has_location(base, nullptr)) return PFA_E_INVALID_NAME;
  if (h != base && pfa_is_absolute(h)) return PFA_E_ROOT_DIR;
  char neutral[PFA_NAME_SIZE] = "";
  int16_t at = 0;
  pfaloc_call_FPPS(h, PfaGetNeutralLocation, neutral, &at, PFA_NAME_SIZE);
  // The index is checked before the terminator is written through it.
  if (at < 0 || at >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
  neutral[at] = '\0';
  return pfa_join_rel_path(base, h, neutral);
}

extern "C" int32_t pfa_make_absolute_in_dir(pfa* base, pfa* rel, pfa* target) {
  if (!pfa_is_valid(base) || !pfa_is_valid(rel) || !pfa_is_valid(target) || !pfa_is_dir(base) || !pfa_is_dir(rel))
    return PFA_E_NOT_VALID;
  int32_t status = rel == target ? PFA_E_NO_ERROR : pfa_copy_pro_file(rel, target);
  return status != PFA_E_NO_ERROR ? status : pfa_resolve_in_dir(base, target);
}
