// The C library's allocation interface over memory-manager blocks.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A size of 0 asks for 1 byte (an 8-byte block), so memmgr_realloc(p, 0)
// keeps a block and does not free. Sizes beyond what a block can hold take
// the out-of-memory path.
void* memmgr_malloc(size_t n);
void memmgr_free(void* p);
void* memmgr_realloc(void* p, size_t n);

#ifdef __cplusplus
}
#endif
