// Pool pages: formatting a page into a chain of free slots, and the clump's
// cache of empty default-size pages shared by all of its pools.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

extern "C" void pool_format_page(pool* p, pool_page* page, int32_t from_cache) {
  page->owner = p;
  page->prev = nullptr;
  page->next = nullptr;
  page->first_free = POOL_PAGE_HEADER / 8;
  page->used = 0;
  page->magic = POOL_PAGE_MAGIC;
  page->reserved = 0;
  // A fresh page is zero-filled by the manager, except in a no-zero-fill
  // clump; a cached page still holds its last user's tracking ids.
  bool clear_ids = from_cache || p->owner_clump->no_zero_fill;
  uint32_t offset = POOL_PAGE_HEADER;
  const uint32_t end = p->page_bytes;
  for (;;) {
    pool_slot_header* slot = reinterpret_cast<pool_slot_header*>((char*)page + offset);
    uint32_t next = offset + p->slot_stride;
    if (clear_ids) slot->track_id = 0;
    slot->tag = POOL_SLOT_FREE;
    slot->unused = 0;
    // The following slot must fit wholly in the page.
    bool last = next + p->slot_stride > end;
    slot->position = last ? 0 : (uint16_t)(next / 8);
    if (last) break;
    offset = next;
  }
}

extern "C" void memmgr_cache_page(clump* c, pool_page* page) {
  memmgr_lock(c->pool_table_lock);
  bool kept = c->cached_pages < MEMMGR_PAGE_CACHE;
  if (kept) c->page_cache[c->cached_pages++] = page;
  memmgr_unlock(c->pool_table_lock);
  if (!kept) memmgr_freemem(page);
}

extern "C" int32_t memmgr_take_cached_page(clump* c, pool_page** out) {
  memmgr_lock(c->pool_table_lock);
  int32_t found = c->cached_pages > 0;
  if (found) *out = static_cast<pool_page*>(c->page_cache[--c->cached_pages]);
  memmgr_unlock(c->pool_table_lock);
  return found;
}
