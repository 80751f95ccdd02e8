// Emptying a pool, and the walk that tells a memory tracker about every slot
// still in use.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/memmgr/pool_list_internal.h"

// Resetting a pool first reports its used slots to the clump's debug operations, then frees the
// spare and each linked page but the first, which is rebuilt as a single chain of free slots.
// Pointers to the pool's slots are dead afterwards. The walk takes the pool's lock itself, so the
// reset locks only once the walk is done.
extern "C" void memmgr_pool_visit_slots(pool* p) {
  clump* c = p->owner_clump;
  if (c->debug_ops == nullptr) return;
  memmgr_lock(p->lock);
  memmgr_lock(c->block_lock);
  for (pool_page* page = p->first_page; page != nullptr; page = page->next) {
    for (uint32_t offset = POOL_PAGE_HEADER; offset + p->slot_stride <= p->page_bytes; offset += p->slot_stride) {
      pool_slot_header* slot = pool_slot_at(page, offset / 8);
      if (slot->tag == MEMMGR_SLOT_TAG) {
        memmgr_debug_release_slot(p, slot);
      } else if (slot->tag != POOL_SLOT_FREE) {
        memmgr_info("memmgr_pool_visit_slots", "invalid password found in slot %d", (int)(offset / 8));
        memmgr_break();
      }
    }
  }
  memmgr_unlock(c->block_lock);
  memmgr_unlock(p->lock);
}

extern "C" void pool_reset(pool* p) {
  memmgr_pool_visit_slots(p);
  memmgr_lock(p->lock);
  memmgr_freemem(p->spare_page);
  p->spare_page = nullptr;
  pool_page* keep = p->first_page;
  if (keep == nullptr) {
    // The only page went to the clump's cache when it emptied.
    p->current_page = nullptr;
    p->page_count = 0;
    memmgr_unlock(p->lock);
    return;
  }
  pool_page* page = keep->next;
  while (page != nullptr) {
    pool_page* next = page->next;
    memmgr_freemem(page);
    page = next;
  }
  // Formatting with from_cache 0 leaves the tracking ids alone in a zero-filling clump, so the old
  // ids must be wiped here first.
  memset(keep, 0, p->page_bytes);
  pool_format_page(p, keep, 0);
  p->first_page = keep;
  p->current_page = keep;
  p->page_count = 1;
  memmgr_unlock(p->lock);
}
