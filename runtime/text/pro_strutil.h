// String utilities of the toolkit.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Separator types of pro_convert_separators.
enum { PRO_SEPARATORS_SLASH = 3, PRO_SEPARATORS_BACKSLASH = 4 };

// Rewrites the path separators of a narrow text in place: type 3 turns '\'
// and '|' into '/', type 4 turns '/' and '|' into '\'; other types change
// nothing. The int is not used. Returns 0.
int32_t pro_convert_separators(char* text, int32_t type, int32_t unused);

#ifdef __cplusplus
}
#endif
