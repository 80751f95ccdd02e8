// Formatting front ends of the toolkit.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Formats a narrow format into a wide destination without a bound; returns
// the number of units written (terminator not counted), -1 on failure.
int32_t pro_swprintf(char16_t* dst, const char* format, ...);

#ifdef __cplusplus
}
#endif
