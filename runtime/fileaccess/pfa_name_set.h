// Setting the parts of a handle's name from text.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the base name (releasing attached data); a status.
int32_t pfa_set_base_name(pfa* h, const char* text);

#ifdef __cplusplus
}
#endif
