// Questions put to a handle's location.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the handle lies on a server location.
int32_t pfa_is_server_loc(const pfa* h);

#ifdef __cplusplus
}
#endif
