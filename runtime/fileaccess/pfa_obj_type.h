// The object type of a handle.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sets the object type; a status.
int32_t pfa_put_obj_type(pfa* h, int32_t type);

#ifdef __cplusplus
}
#endif
