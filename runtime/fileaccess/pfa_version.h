// Versions of a handle's file as its location or directory knows them.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The version the handle resolves to under the mode (0 the handle's own,
// 1 the latest, 2 the next) into *out: 0; 2 when none exists; 9 for a
// null output or another mode; 11 for an invalid handle.
int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* out);

#ifdef __cplusplus
}
#endif
