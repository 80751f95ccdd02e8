// The compress format's reader over whole pieces, and a dump of a piece.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/lzw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Writes the bytes to a new file of the name ("wb"); 0.
int32_t uncompress_dump_segment(const char* name, const uint8_t* bytes, int32_t length);

#ifdef __cplusplus
}
#endif
