// The instance handle attached to a handle: location methods asked about a
// generic's file learn from it which instance is meant. A copied handle
// gets its own copy; releasing the handle frees it.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Attaches the instance handle, which the handle then owns (one attached
// before is freed): 0; 9 unless both are valid and the instance handle has
// PFA_FLAG_INSTANCE; 2 when the key cannot be registered; 16 when no slot
// can be made.
int32_t pfa_add_inst_pfa(pfa* h, pfa* instance);
// 0 and the attached instance handle (with take set the slot is emptied
// and the caller owns it); 9 for an invalid handle or null output; 2 when
// none is attached or the stored handle is not valid.
int32_t pfa_get_inst_pfa(pfa* h, pfa** out, int32_t take);
int32_t pfa_take_inst_pfa(pfa* h, pfa** out);

#ifdef __cplusplus
}
#endif
