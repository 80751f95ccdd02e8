// Functions this folder calls before their own files land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_copy_open_streams(pfa* source, pfa* target);
int32_t pfa_set_latest_version(pfa* h, int32_t* out);
int32_t pfa_library_search(pfa* dir, pfa* h, pfa** out);

#ifdef __cplusplus
}
#endif
