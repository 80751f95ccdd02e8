// Pool creation: the record and its first page, both from the clump.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

extern "C" pool* pool_create_in_clump(clump* c, uint32_t slot_size, uint32_t page_data_bytes, uint32_t flags) {
  // Slot positions are 16-bit multiples of 8, which bounds a page.
  if (slot_size > POOL_MAX_PAGE_BYTES || page_data_bytes > POOL_MAX_PAGE_BYTES)
    memmgr_fatal("pool_create_in_clump", "invalid request");
  uint32_t size = (slot_size + 7u) & ~7u;
  uint32_t stride = size + 8u;
  if (page_data_bytes == 0) page_data_bytes = POOL_DEFAULT_PAGE_DATA;
  // A page always holds at least one slot; a smaller one would hold none.
  if (page_data_bytes < stride) page_data_bytes = stride;
  if (page_data_bytes + POOL_PAGE_HEADER > POOL_MAX_PAGE_BYTES) memmgr_fatal("pool_create_in_clump", "invalid request");

  // The record comes first: for a null clump it also starts the manager.
  pool* p = static_cast<pool*>(memmgr_getmem_internal(c, (int32_t)sizeof(pool)));
  if (p == nullptr) return nullptr;
  if (c == nullptr) c = memmgr_g.default_clump;
  // Every field is set: a no-zero-fill clump hands out unzeroed records.
  p->first_page = nullptr;
  p->current_page = nullptr;
  p->spare_page = nullptr;
  p->owner_clump = c;
  p->owner_thread = (flags & POOL_OWNED) ? thr_current_thread_id() : c->owner_thread;
  p->lock = nullptr;
  p->lockless = flags & POOL_NO_LOCK;
  p->no_fill = flags & POOL_NO_FILL;
  p->page_count = 0;
  p->slot_size = size;
  p->slot_stride = stride;
  p->page_data_bytes = page_data_bytes;
  p->page_bytes = page_data_bytes + POOL_PAGE_HEADER;

  pool_page* page = static_cast<pool_page*>(memmgr_getmem_internal(c, (int32_t)p->page_bytes));
  if (page == nullptr) {
    memmgr_freemem(p);
    return nullptr;
  }
  pool_format_page(p, page, 0);
  p->first_page = page;
  p->current_page = page;
  p->page_count = 1;
  if (p->owner_thread == 0 && !p->lockless) {
    p->lock = memmgr_new_lock();
    // A shared pool without its lock would be used unguarded by every thread.
    if (p->lock == nullptr) {
      memmgr_freemem(page);
      memmgr_freemem(p);
      return nullptr;
    }
  }
  return p;
}

extern "C" pool* pool_create(uint32_t slot_size, uint32_t page_data_bytes, uint32_t flags) {
  return pool_create_in_clump(nullptr, slot_size, page_data_bytes, flags);
}
