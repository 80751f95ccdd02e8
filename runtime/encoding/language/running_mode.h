// The running mode: "Unicode" (narrow strings hold UTF-8) or "Legacy"
// (narrow strings hold a code page). Set at load from BTK_UNICODE_DISABLED,
// switched to "Legacy" at most once during host start-up.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The mode's text. Read it through btk_running_mode_is_legacy and set it
// through the two functions below: they are the one place that knows how
// the mode is kept.
extern const char* btk_running_mode;

// True in "Legacy" mode.
static inline int btk_running_mode_is_legacy(void) { return btk_running_mode[0] == 'L'; }

// "Legacy" when legacy is non-zero, else "Unicode".
void btk_running_mode_set(int32_t legacy);

// The mode the environment asks for: "Legacy" when BTK_UNICODE_DISABLED is
// set (to anything), else "Unicode".
void btk_running_mode_from_environment(void);

#ifdef __cplusplus
}
#endif
