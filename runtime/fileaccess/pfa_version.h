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
// The same for a name in a directory handle.
int32_t pfa_find_version_in_dir(pfa* dir, const char* name, int32_t mode, int32_t* number, int32_t ignored,
                                int32_t ask_location);
// Every version present (0 for the plain name) in a new xarray of ints;
// the count, -1 on failure.
int32_t pfa_get_versions(pfa* h, int32_t** list);

#ifdef __cplusplus
}
#endif
