// Instance names of a handle: a base name "instance<generic>" names one
// instance of a generic model.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The base name split into its generic name (inside the closing brackets
// at its end) and instance name (before '<'), as wide texts of fewer than
// 32 units; without closing brackets the whole base name is the generic
// name. 0; 9 for a null argument; 6 when either does not fit; 11 invalid.
int32_t pfa_split_instance_wname32(const pfa* h, char16_t* generic, char16_t* instance);

#ifdef __cplusplus
}
#endif
