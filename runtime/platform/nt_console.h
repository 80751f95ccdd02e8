// Console output of the runtime.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Formats and writes to the console output; the count written, or -1.
int32_t nt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
