// The quiet flag of the file utilities.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Readers compare the flag with 1, which keeps the error dialog from being
// shown. Starts at 0.
int32_t get_quiet_flag(void);
// Stores the value and returns it.
int32_t set_quiet_flag(int32_t value);

#ifdef __cplusplus
}
#endif
