// The port's case-free compare, reached through the base services table.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The installed table's compare; strcasecmp without one.
int32_t tk_stricmp(const char* a, const char* b);

#ifdef __cplusplus
}
#endif
