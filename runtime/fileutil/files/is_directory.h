// The directory test that start-up and the error reports use.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the path names an existing directory, else 0. One trailing
// delimiter is cut from the caller's text first, unless the path is one
// character long or the delimiter follows '\', '/' or ':' (a drive root).
int32_t is_directory(char* path);

#ifdef __cplusplus
}
#endif
