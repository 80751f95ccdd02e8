// The host's run mode and the run-mode flag.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t tk_run_mode;

int32_t get_run_mode(void);
int32_t set_run_mode(int32_t mode);
int32_t run_mode_is_normal(void);
int32_t run_mode_is_regression(void);
int32_t can_change_run_mode(int32_t mode);
void tk_set_runmode_flag(int32_t on);
int32_t tk_get_runmode_flag(void);

#ifdef __cplusplus
}
#endif
