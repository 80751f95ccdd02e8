// The running-mode switch of the C-library port.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Switches the runtime to "Legacy" mode; a second call changes nothing.
void btk_set_legacy_mode(void);
// 1 in "Unicode" mode, 0 in "Legacy" mode.
int32_t btk_is_unicode_mode(void);

// The environment variable's value, or null when it is not set.
char* btk_getenv(const char* name);

#ifdef __cplusplus
}
#endif
