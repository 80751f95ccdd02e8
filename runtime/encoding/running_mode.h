// The running mode: "Unicode" unless BTK_UNICODE_DISABLED is set at load,
// switched to "Legacy" at most once.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char* btk_running_mode;
// The unicode layer's one-time start-up; returns its status (0 when done).
int32_t btk_unicode_init(void);

#ifdef __cplusplus
}
#endif
