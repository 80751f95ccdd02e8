// Questions on the host's run mode: whether it is the normal one, and
// whether a mode may be taken now.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t run_mode_is_normal(void);
// 1, unless a single-step mode (1111, 2222) is asked during a regression
// run without "ALLOW_SINGLE_STEP" set to "YES" (any letter case): then a
// serious-error report and 0.
int32_t can_change_run_mode(int32_t mode);

#ifdef __cplusplus
}
#endif
