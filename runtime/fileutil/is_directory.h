// File-utility queries that start-up and the error reports use.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the path (one trailing delimiter ignored) names an existing directory.
int32_t is_directory(const char* path);
// The quiet flag of the file utilities; 1 suppresses their error dialog.
int32_t get_quiet_flag(void);

#ifdef __cplusplus
}
#endif
