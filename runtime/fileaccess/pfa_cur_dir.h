// The current directory of the file access layer.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The current-directory handle, or null when it could not be made.
pfa* pfa_get_cur_dir(void);
// Copies the home directory into target: the status of the copy, 1 when
// no home directory can be found. Made once per process from "HOME", else
// "HOMESHARE" or "HOMEDRIVE" followed by "HOMEPATH".
int32_t pfa_get_home_dir(pfa* target);
// Makes the handle's name absolute; a status.
int32_t pfa_make_absolute(pfa* h);

#ifdef __cplusplus
}
#endif
