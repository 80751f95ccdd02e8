// Parsing a text name into a handle: expansion, drive completion, the core
// parser, resolution against a reference directory and the typing step.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parse_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Resolves h against the reference: a directory is the base, a file's
// parent directory is.
int32_t resolve_against(pfa* h, pfa* reference) {
  if (pfa_is_dir(reference)) return pfa_parse_join(reference, h, h);
  pfa* parent = nullptr;
  if (pfa_alloc_pro_file(&parent) != PFA_E_NO_ERROR) return PFA_E_OUT_OF_MEMORY;
  int32_t status = pfa_get_parent_dir(reference, parent);
  if (status == PFA_E_NO_ERROR) status = pfa_parse_join(parent, h, h);
  pfa_free_pro_file(&parent);
  return status;
}

}  // namespace

extern "C" int32_t pfa_parse_relative_to(pfa* h, pfa* reference, const char* name, int32_t dir_mode) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (h == pfa_cur_dir_handle() || name == nullptr || strlen(name) >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  // An expansion that does not fit would leave a name cut at a '$'; such a
  // name is refused rather than parsed into something else.
  char expanded[PFA_NAME_SIZE], text[PFA_NAME_SIZE];
  if (pfa_expand_env_vars(name, expanded, PFA_NAME_SIZE) != 1) return PFA_E_INVALID_INPUT;
  if (pfa_expand_home(expanded, text, PFA_NAME_SIZE) != 1) return PFA_E_INVALID_INPUT;
  pfafs_add_current_drive(text, reference);
  int32_t status = pfa_parse_PRIVATE_in_ctpfa(h, -1, text, 1, 0, dir_mode);
  if (status != PFA_E_NO_ERROR) return status;
  if (!pfa_is_absolute(h) && !pfafs_is_drive_relative(h) && pfa_is_valid(reference) &&
      pfa_has_location(reference, nullptr)) {
    status = resolve_against(h, reference);
    if (status != PFA_E_NO_ERROR) return status;
  }
  if (pfa_is_dir(h) && !pfa_has_component(h, PFA_COMP_NAME)) return PFA_E_NO_ERROR;
  const int32_t kept = h->obj_type;
  h->obj_type = PFA_OBJ_UNKNOWN;
  return pfa_typing_step(h, dir_mode, kept);
}

extern "C" int32_t pfa_parse_to_pro_file(pfa* h, const char* name) {
  return pfa_parse_relative_to(h, nullptr, name, PFA_PARSE_ASK_FOLDER);
}
