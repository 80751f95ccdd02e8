// Functions of other parts of the layer being built elsewhere at the same
// time, declared here until their owners land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Scans the directory for entries matching the wide pattern list: the
// status, *count entries in *array (a growable array of caller-owned
// handles).
int32_t pfa_scandir_patterns(pfa* dir, int32_t flags, const char16_t* patterns, int32_t* count, pfa*** array,
                             int32_t version_mode);

#ifdef __cplusplus
}
#endif
