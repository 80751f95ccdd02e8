// Streams of the Windows file-system location opened by plain name.
#pragma once
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// fopen through the port table. A mode that writes would also drop the
// name's directory from the directory cache; the layer keeps no directory
// cache yet, so there is nothing to drop. The stream, or null.
FILE* pfafs_fopen_and_invalidate(const char* name, const char* mode);

#ifdef __cplusplus
}
#endif
