// Pools of fixed-size slots on pages of about 64 KB. The memory manager
// reads a slot's page and pool to tell its size and owner, and hands slots
// back here when they are freed.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr_clump.h"

struct pool_page;

struct pool {
  pool_page* first_page;
  pool_page* current_page;
  pool_page* spare_page;
  clump* owner_clump;
  uint32_t owner_thread;
  thrMutex* lock;
  uint32_t lockless;  // flags & 4
  uint32_t no_fill;   // flags & 2
  int32_t page_count;
  uint32_t slot_size;   // requested size rounded up to 8
  uint32_t slot_stride; // slot size + 8
  uint32_t page_data_bytes;
  uint32_t page_bytes;  // page data bytes + 32
};

#define POOL_PAGE_MAGIC 0x8531u
#define POOL_SLOT_FREE 0x95u

// The 32-byte page header; the slots follow it.
struct pool_page {
  pool* owner;
  pool_page* prev;
  pool_page* next;
  uint16_t first_free;  // slot position, 0 = none
  uint16_t used;
  uint16_t magic;
  uint16_t reserved;
};
static_assert(sizeof(pool_page) == 32, "pool page header is 32 bytes");

// A slot's 8-byte header. The tag and position lie where a block keeps its
// size word; the position (offset from the page start / 8) finds the page.
struct pool_slot_header {
  uint32_t track_id;
  uint8_t tag;  // 's' in use, 0x95 free
  uint8_t unused;
  uint16_t position;
};
static_assert(sizeof(pool_slot_header) == 8, "pool slot header is 8 bytes");

// The page of a slot whose data starts at p.
static inline pool_page* pool_page_of_slot(const void* p) {
  const pool_slot_header* h = (const pool_slot_header*)p - 1;
  return (pool_page*)((char*)h - (uintptr_t)h->position * 8u);
}

#ifdef __cplusplus
extern "C" {
#endif

pool* pool_create_in_clump(clump* owner, uint32_t slot_size, uint32_t page_data_bytes,
                           uint32_t flags);
void* pool_getmem(pool* p);
// silent != 0: null instead of a stop when no page can be had.
void* pool_getmem_static(pool* p, int32_t silent);
void pool_freemem(void* slot);

#ifdef __cplusplus
}
#endif
