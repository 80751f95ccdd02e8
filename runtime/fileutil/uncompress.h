// The compress format's reader over whole pieces, and a dump of a piece.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/lzw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Decodes one piece into *out from its start: the bytes written, or -1
// after an error (every later call of the stream gives -1 too). The first
// piece holds the three header bytes (a largest code width outside 9-16 is
// an error); ptrs is the caller's area of 65537 pointers, *work a work area
// or null (one is taken from the free list).
int32_t uncompress_buffer(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                          uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow, void* ctx, clump* owner);
// Decodes the codes still held, frees the state (*state null) and gives the
// work area back to the free list; the bytes of the last codes, or -1.
int32_t uncompress_buffer_finish(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs, uint8_t** work,
                                 uncompress_size_fn size, uncompress_grow_fn grow, void* ctx);
// Writes the bytes to a new file of the name ("wb"); 0.
int32_t uncompress_dump_segment(const char* name, const uint8_t* bytes, int32_t length);

#ifdef __cplusplus
}
#endif
