// The host's run mode, the run-mode flag and the list of further debug
// modes that are on at the same time.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t tk_run_mode;

int32_t get_run_mode(void);
// Stores the mode (and the memory manager's verbose flag) when
// can_change_run_mode allows it; the previous mode.
int32_t set_run_mode(int32_t mode);
// 1 for the regression run modes 9029, 9129, 9229 and 9329.
int32_t run_mode_is_regression(void);
void tk_set_runmode_flag(int32_t on);
int32_t tk_get_runmode_flag(void);

// The debug-mode list (it may hold a mode more than once); each returns 0.
// add appends when can_change_run_mode allows; remove takes every copy.
int32_t add_debug_mode(int32_t mode);
int32_t remove_debug_mode(int32_t mode);
// 1 when the mode is the run mode or in the list.
int32_t is_debug_mode_on(int32_t mode);

#ifdef __cplusplus
}
#endif
