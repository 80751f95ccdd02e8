// Block lists: a bump allocator over an xarray of equal-size blocks of the
// memory manager.
#pragma once
#include <stdint.h>

// One block of a block list: an xarray of these (element size 16, step 10).
struct block_list_entry {
  char* block;
  int32_t used;
};
static_assert(sizeof(block_list_entry) == 16, "block list records are 16 bytes");

#ifdef __cplusplus
extern "C" {
#endif

// "list" is the address of the caller's block_list_entry xarray pointer.
void* block_getmem(void* list, uint32_t n, uint32_t block_size, uint32_t reserve);
void block_truncate(void* list, uint32_t n);
void block_free(void* list);

#ifdef __cplusplus
}
#endif
