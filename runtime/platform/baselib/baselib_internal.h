// Shared between the sources of the base library only.
#pragma once

// Builds the status-name array from the name table; on failure the array
// stays null and every code is named "E_UNKNOWN".
void baselib_build_status_names(void);
void baselib_free_status_names(void);
