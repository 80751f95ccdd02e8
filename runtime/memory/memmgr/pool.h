// Cheap ways to take many small pieces of memory: pools of fixed-size slots
// on pages of about 64 KB, memory zones (bump allocators over a chain of
// blocks) and the process-wide scratch zone (block lists, a bump allocator
// over an xarray of blocks, are in runtime/memory/xarray/block_list.h). The
// memory manager reads a slot's page and pool to tell its size and owner,
// and hands slots back here when they are freed.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr_clump.h"

struct pool_page;

struct pool {
  pool_page* first_page;
  pool_page* current_page;  // last page with a free slot; full pages follow
  pool_page* spare_page;    // one empty page of a non-default size
  clump* owner_clump;
  uint32_t owner_thread;
  thrMutex* lock;
  uint32_t lockless;  // flags & 4
  uint32_t no_fill;   // flags & 2
  int32_t page_count;
  uint32_t slot_size;    // requested size rounded up to 8
  uint32_t slot_stride;  // slot size + 8
  uint32_t page_data_bytes;
  uint32_t page_bytes;  // page data bytes + 32
};

// Pool creation flags.
#define POOL_OWNED 1u    // owned by the calling thread
#define POOL_NO_FILL 2u  // no zeroing on allocation, no 0xFF on free
#define POOL_NO_LOCK 4u  // never gets a lock

#define POOL_PAGE_MAGIC 0x8531u
#define POOL_SLOT_FREE 0x95u
#define POOL_PAGE_HEADER 32u
#define POOL_DEFAULT_PAGE_DATA 65435u
#define POOL_DEFAULT_PAGE_BYTES (POOL_DEFAULT_PAGE_DATA + POOL_PAGE_HEADER)
// Slot positions are 16-bit multiples of 8 bytes, so no page may be larger.
#define POOL_MAX_PAGE_BYTES (65536u * 8u)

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
static_assert(sizeof(pool_page) == POOL_PAGE_HEADER, "pool page header is 32 bytes");

// A slot's 8-byte header. The tag and position lie where a block keeps its
// size word; the position (offset from the page start / 8) finds the page.
struct pool_slot_header {
  uint32_t track_id;
  uint8_t tag;  // 's' in use, 0x95 free
  uint8_t unused;
  uint16_t position;  // free: the next free slot (0 ends); in use: its own
};
static_assert(sizeof(pool_slot_header) == 8, "pool slot header is 8 bytes");

// The page of a slot whose data starts at p.
static inline pool_page* pool_page_of_slot(const void* p) {
  const pool_slot_header* h = (const pool_slot_header*)p - 1;
  return (pool_page*)((char*)h - (uintptr_t)h->position * 8u);
}

// The slot header at a position of a page.
static inline pool_slot_header* pool_slot_at(pool_page* page, uint32_t position) {
  return (pool_slot_header*)((char*)page + (uintptr_t)position * 8u);
}

// A memory zone: pieces are never freed one by one, only with the zone.
struct mem_zone_block {
  mem_zone_block* next;
  char* bump;
  uint32_t size;
  uint32_t remaining;
};
static_assert(sizeof(mem_zone_block) == 24, "zone block header is 24 bytes");

// Zone creation flags.
#define MEM_ZONE_OWNED 1u      // owned by the calling thread
#define MEM_ZONE_NO_FILL 2u    // the reset does not zero the kept block
#define MEM_ZONE_OVERSIZE 4u   // pieces larger than the block size allowed
#define MEM_ZONE_NEW_FIRST 8u  // a new block always becomes the current one

struct mem_zone {
  mem_zone_block* current;  // head of the chain
  uint32_t owner_thread;
  thrMutex* lock;
  uint32_t flags;
  int32_t retired_bytes;  // bytes used in blocks that are no longer current
  uint32_t block_size;
  clump* owner_clump;
};

// The scratch zone's block size.
#define SCRATCH_ZONE_BLOCK 0x8000u

#ifdef __cplusplus
extern "C" {
#endif

// A pool of slot_size-byte slots on pages of page_data_bytes (0: 65,435)
// plus the header; null when out of memory. A null clump means clump 0.
pool* pool_create(uint32_t slot_size, uint32_t page_data_bytes, uint32_t flags);
pool* pool_create_in_clump(clump* owner, uint32_t slot_size, uint32_t page_data_bytes, uint32_t flags);
// A slot, zeroed unless the pool has no fill. Stops when no page can be had.
void* pool_getmem(pool* p);
// silent != 0: null instead of a stop when no page can be had.
void* pool_getmem_static(pool* p, int32_t silent);
// Gives a slot back; reached through memmgr_freemem. Stops for a pointer
// that is no slot in use of a pool page.
void pool_freemem(void* slot);
// Empties the pool and keeps one page.
void pool_reset(pool* p);
// Gives back the pool's pages, lock and record; its slots must no longer be
// in use. A null pool is ignored.
void pool_destroy(pool* p);
// 1 when a slot of the pool is in use; 0 for a null pool.
int32_t pool_in_use(const pool* p);
// Runs the clump's release hook for every used slot (only with hooks).
void memmgr_pool_visit_slots(pool* p);

// Consistency checks over the pools of a clump and of every clump; 0.
int32_t pool_statistics(clump* c, int32_t index, void* argument);
int32_t memmgr_statistics_all_clumps(void);
// The per-page and per-slot steps; list != 0 prints what they check (a
// listing mode that no caller selects). pool_page_statistics gives the
// page's count of free slots.
int32_t pool_page_statistics(pool* p, pool_page* page, int32_t page_index, int32_t list);
void pool_slot_statistics(pool* p, pool_page* page, pool_slot_header* slot, int32_t list);

// Page handling shared by the pool operations.
void pool_format_page(pool* p, pool_page* page, int32_t from_cache);
// Keeps an empty default-size page in the clump's cache of 8, or frees it
// when the cache is full.
void memmgr_cache_page(clump* c, pool_page* page);
// Pops the most recently cached page into *out; 0 when the cache is empty.
int32_t memmgr_take_cached_page(clump* c, pool_page** out);
// The release hook for one slot, under the clump's block lock.
void memmgr_debug_release_slot(pool* p, pool_slot_header* slot);

mem_zone* mem_zone_create(clump* owner, uint32_t block_size, uint32_t flags);
// n bytes rounded up to 8; null for 0 bytes and when memory runs out.
void* mem_zone_getmem(mem_zone* zone, uint32_t n);
void mem_zone_reset(mem_zone* zone);
void mem_zone_free(mem_zone* zone);

mem_zone* scratch_zone_create(void);
// n > 0: n bytes of the scratch zone; n <= 0 empties the zone and gives null.
void* scratch_getmem(int32_t n);
void scratch_zone_destroy(void);
void scratch_zone_forget(void);
void scratch_zone_detach(void);

#ifdef __cplusplus
}
#endif
