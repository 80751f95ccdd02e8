// File-utility queries that start-up and the error reports use.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the path names an existing directory, else 0. One trailing
// delimiter is cut from the caller's text first, unless the path is one
// character long or the delimiter follows '\', '/' or ':' (a drive root).
int32_t is_directory(char* path);
// The quiet flag of the file utilities: readers compare it with 1, which
// keeps the error dialog from being shown. Starts at 0.
int32_t get_quiet_flag(void);
// Stores the value and returns it.
int32_t set_quiet_flag(int32_t value);

#ifdef __cplusplus
}
#endif
