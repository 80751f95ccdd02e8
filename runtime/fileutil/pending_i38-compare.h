// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_set_next_version(pfa* h);
int32_t pfa_get_avail_bytes(pfa* h, double* bytes);

#ifdef __cplusplus
}
#endif
