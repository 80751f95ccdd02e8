// The host's run mode and the run-mode flag, as every layer reads them.
// Changing the run mode and the further debug modes:
// binding/startup/report_state/run_modes.h.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t tk_run_mode;

int32_t get_run_mode(void);
// 1 for the regression run modes 9029, 9129, 9229 and 9329.
int32_t run_mode_is_regression(void);
void tk_set_runmode_flag(int32_t on);
int32_t tk_get_runmode_flag(void);

#ifdef __cplusplus
}
#endif
