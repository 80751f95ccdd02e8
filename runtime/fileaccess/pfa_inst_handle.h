// The instance handle attached to a handle.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 and the attached instance handle (with take set the slot is emptied
// and the caller owns it); 9 for an invalid handle or null output; 2 when
// none is attached.
int32_t pfa_get_inst_pfa(pfa* h, pfa** out, int32_t take);

#ifdef __cplusplus
}
#endif
