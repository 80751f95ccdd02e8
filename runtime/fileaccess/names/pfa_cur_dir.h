// The current directory of the file access layer, the start and home
// directories, and names made absolute against them.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The current-directory handle (or a replacement handle from a "ctpfa"
// current-directory entry); null when it could not be made. Made at first
// use from the process's working directory.
pfa* pfa_get_cur_dir(void);
// The start directory (or a replacement as above); null before the
// current directory was made.
pfa* pfa_get_start_dir(void);
// Changes the process's drive and directory to the directory handle: 0,
// 11 not a directory that can be current, 7 on another machine, 4 an
// unreadable location, 1 the change failed (the old drive is restored).
int32_t pfa_chdir(pfa* dir);
// Copies the home directory into target: the status of the copy, 1 when
// no home directory can be found. Made once per process from "HOME", else
// "HOMESHARE" or "HOMEDRIVE" followed by "HOMEPATH".
int32_t pfa_get_home_dir(pfa* target);
// Makes the handle's name absolute; a status.
int32_t pfa_make_absolute(pfa* h);
// A new directory handle for the directory that holds the file (a copy of
// a directory handle); null on failure.
pfa* pfa_new_containing_dir(pfa* h);

#ifdef __cplusplus
}
#endif
