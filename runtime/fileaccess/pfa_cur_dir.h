// The current directory of the file access layer.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The current-directory handle, or null when it could not be made.
pfa* pfa_get_cur_dir(void);
// Makes the handle's name absolute; a status.
int32_t pfa_make_absolute(pfa* h);

#ifdef __cplusplus
}
#endif
