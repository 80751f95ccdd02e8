// Memory zones: a bump allocator over a chain of blocks. Pieces are never
// freed one by one; the zone is reset or freed as a whole.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

#define MEM_ZONE_DEFAULT_BLOCK 65435u
// The largest block data that still fits one memory-manager block.
#define MEM_ZONE_MAX_BLOCK (MEMMGR_MAX_BLOCK - sizeof(mem_zone_block))

static inline char* block_data(mem_zone_block* b) { return reinterpret_cast<char*>(b + 1); }

static mem_zone_block* new_block(clump* c, uint32_t size) {
  mem_zone_block* b = static_cast<mem_zone_block*>(memmgr_getmem_internal(c, (int32_t)(size + sizeof(mem_zone_block))));
  if (b == nullptr) return nullptr;
  b->next = nullptr;
  b->bump = block_data(b);
  b->size = size;
  b->remaining = size;
  return b;
}

extern "C" mem_zone* mem_zone_create(clump* c, uint32_t block_size, uint32_t flags) {
  if (memmgr_g.default_clump == nullptr) memmgr_init();
  if (c == nullptr) c = memmgr_g.default_clump;
  if (c == nullptr) return nullptr;
  // A zone that is not owned by one thread needs a clump with locks.
  if (c->lockless && !(flags & MEM_ZONE_OWNED)) c = memmgr_g.table[0];
  if (block_size == 0) block_size = MEM_ZONE_DEFAULT_BLOCK;
  if (block_size > MEM_ZONE_MAX_BLOCK) return static_cast<mem_zone*>(memmgr_out_of_memory());
  mem_zone* zone = static_cast<mem_zone*>(memmgr_getmem_internal(c, (int32_t)sizeof(mem_zone)));
  if (zone == nullptr) return nullptr;
  mem_zone_block* first = new_block(c, block_size);
  if (first == nullptr) {
    memmgr_freemem(zone);
    return nullptr;
  }
  zone->current = first;
  zone->owner_thread = (flags & MEM_ZONE_OWNED) ? thr_current_thread_id() : 0;
  zone->lock = zone->owner_thread == 0 ? memmgr_new_lock() : nullptr;
  // A shared zone without its lock would be used unguarded by every thread.
  if (zone->owner_thread == 0 && zone->lock == nullptr) {
    memmgr_freemem(first);
    memmgr_freemem(zone);
    return nullptr;
  }
  zone->flags = flags;
  zone->retired_bytes = 0;
  zone->block_size = block_size;
  zone->owner_clump = c;
  return zone;
}

extern "C" void* mem_zone_getmem(mem_zone* zone, uint32_t n) {
  if (zone == nullptr || n == 0) return nullptr;
  if (n > MEM_ZONE_MAX_BLOCK) return memmgr_out_of_memory();
  n = (n + 7u) & ~7u;
  memmgr_lock(zone->lock);
  mem_zone_block* current = zone->current;
  if (current->remaining >= n) {
    char* piece = current->bump;
    current->bump += n;
    current->remaining -= n;
    memmgr_unlock(zone->lock);
    return piece;
  }
  uint32_t size = zone->block_size;
  if (size < n) {
    // A piece larger than a block needs a zone made for oversize pieces.
    if (!(zone->flags & MEM_ZONE_OVERSIZE)) memmgr_break();
    size = n;
  }
  mem_zone_block* fresh = new_block(zone->owner_clump, size);
  if (fresh == nullptr) {
    memmgr_unlock(zone->lock);
    return nullptr;
  }
  char* piece = fresh->bump;
  fresh->bump += n;
  fresh->remaining = size - n;
  // The block with more room left stays in front, where pieces are taken.
  if ((zone->flags & MEM_ZONE_NEW_FIRST) || fresh->remaining > current->remaining) {
    zone->retired_bytes = (int32_t)((uint32_t)zone->retired_bytes + (current->size - current->remaining));
    fresh->next = current;
    zone->current = fresh;
  } else {
    fresh->next = current->next;
    current->next = fresh;
    zone->retired_bytes = (int32_t)((uint32_t)zone->retired_bytes + n);
  }
  memmgr_unlock(zone->lock);
  return piece;
}

extern "C" void mem_zone_reset(mem_zone* zone) {
  if (zone == nullptr) return;
  memmgr_lock(zone->lock);
  // Every block but the last in the chain goes.
  mem_zone_block* b = zone->current;
  while (b->next != nullptr) {
    mem_zone_block* next = b->next;
    memmgr_freemem(b);
    b = next;
  }
  if (!(zone->flags & MEM_ZONE_NO_FILL)) memset(block_data(b), 0, b->size - b->remaining);
  b->bump = block_data(b);
  b->remaining = b->size;
  zone->current = b;
  zone->retired_bytes = 0;
  memmgr_unlock(zone->lock);
}

extern "C" void mem_zone_free(mem_zone* zone) {
  if (zone == nullptr) return;
  mem_zone_block* b = zone->current;
  while (b != nullptr) {
    mem_zone_block* next = b->next;
    memmgr_freemem(b);
    b = next;
  }
  if (zone->lock != nullptr) thr_delete_object(zone->lock);
  memmgr_freemem(zone);
}
