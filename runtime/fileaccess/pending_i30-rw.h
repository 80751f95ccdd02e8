// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the release of a stream record, the stdio-backed stream operations and the call that
// registers them for a location type; the void pointers named position and count must point to an
// int32_t, since the implementations cast them to that.
void pfa_free_stream(pfa_stream** s);
int32_t pfafs_get_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_set_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_rewind(pfa* h, pfa_stream* s);
int32_t pfafs_unwind(pfa* h, pfa_stream* s);
int32_t pfafs_fseek(pfa* h, pfa_stream* s, void* buffer, int32_t ignored, int32_t offset, int32_t size);
int32_t pfafs_read(pfa* h, pfa_stream* s, void* buffer, void* count, int32_t size);
int32_t pfafs_fgets(pfa* h, pfa_stream* s, void* buffer, void* count, int32_t size);
int32_t pfafs_write(pfa* h, pfa_stream* s, void* data, int32_t length, int32_t remote);
int32_t pfafs_flush(pfa* h, pfa_stream* s);
void pfafs_register_stream_methods(int32_t type);

#ifdef __cplusplus
}
#endif
