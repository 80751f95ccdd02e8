// A folder moved to a name that was found free, never into a folder there.
#pragma once

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
// pfa_move_dir to the target's own name: a folder another process put at
// that name since the caller found it free is not entered, and the move
// fails with nothing moved (PFA_E_EXIST, or the rename's refusal).
int32_t pfa_move_dir_to(pfa* source, pfa* target);
#endif
