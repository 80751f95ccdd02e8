// Changing the run mode and the list of further debug modes that are on at
// the same time: each change passes can_change_run_mode, and the run mode
// sets the memory manager's verbose flag with it.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Stores the mode (and the memory manager's verbose flag) when
// can_change_run_mode allows it; the previous mode.
int32_t set_run_mode(int32_t mode);

// The debug-mode list (it may hold a mode more than once); each returns 0.
// add appends when can_change_run_mode allows; remove takes every copy.
int32_t add_debug_mode(int32_t mode);
int32_t remove_debug_mode(int32_t mode);
// 1 when the mode is the run mode or in the list.
int32_t is_debug_mode_on(int32_t mode);

#ifdef __cplusplus
}
#endif
