// The debug-mode list's emptying, the show-picks answer and the switch that
// turns every diagnostic output on or off at once.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Empties the debug-mode list; 0.
int32_t clear_debug_modes(void);
// 1 when "PRO_SHOW_PICKS_MODE" was set at the first call, or for good once
// the debug mode 1112 has been on at a call; else 0.
int32_t show_picks_mode(void);
// Message printing, the run-mode flag and fatal messages raising all on (or
// off), then the run mode -1 (or 0); the previous run mode.
int32_t set_debug_output(int32_t on);

#ifdef __cplusplus
}
#endif
