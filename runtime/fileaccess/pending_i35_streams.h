// Functions of other branches this branch calls (least stand-ins).
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_move_file(pfa* source, pfa* target);
int32_t pfa_top_parent_name(pfa* h, char* out);

#ifdef __cplusplus
}
#endif
