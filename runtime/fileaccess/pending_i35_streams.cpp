// Least stand-ins until their owners land.
#include "runtime/fileaccess/pending_i35_streams.h"

#include "emu/win32/win32.h"
#include "runtime/fileaccess/pfa_loc.h"

// least stand-in until its owner lands: a rename of the full names, else a
// copy and a delete of the source.
extern "C" int32_t pfa_move_file(pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  char from[PFA_NAME_SIZE];
  char to[PFA_NAME_SIZE];
  if (pfa_get_full_name(source, from) != PFA_E_NO_ERROR || pfa_get_full_name(target, to) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return PFA_E_NO_ERROR;
  const int32_t status = pfa_copy_file(source, 0, target, 0);
  return status != PFA_E_NO_ERROR ? status : pfa_delete_file(source, 0);
}

// least stand-in until its owner lands: the location's own answer, 1 when
// it has none.
extern "C" int32_t pfa_top_parent_name(pfa* h, char* out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t status = pfaloc_call_FP(h, PfaTopParentName, out);
  return status == -1 ? PFA_E_ERROR : status;
}
