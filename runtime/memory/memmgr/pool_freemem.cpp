// Slot release: back to the head of its page's free list. A full page that
// gets a free slot becomes the current page; an empty page leaves the pool
// for the clump's page cache or the pool's spare.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/memmgr/pool_list_internal.h"

// Slots from this size on are filled only at their first and last bytes.
#define POOL_FULL_FILL_LIMIT 4000u
#define POOL_EDGE_FILL 1000u

extern "C" void memmgr_debug_release_slot(pool* p, pool_slot_header* slot) {
  clump* c = p->owner_clump;
  memmgr_debug_ops* ops = c->debug_ops;
  if (ops == nullptr || slot->track_id == 0) return;
  memmgr_lock(c->block_lock);
  ops->release(c, ops, slot->track_id);
  memmgr_unlock(c->block_lock);
}

static void release_empty_page(pool* p, pool_page* page) {
  const bool default_size = p->page_bytes == POOL_DEFAULT_PAGE_BYTES;
  if (!default_size && page->prev == nullptr && page->next == nullptr) {
    // The only page of a pool with its own page size stays, as the first
    // and current page; a spare is no longer needed.
    if (p->spare_page != nullptr) memmgr_freemem(p->spare_page);
    p->spare_page = nullptr;
    p->first_page = page;
    p->current_page = page;
    return;
  }
  pool_unlink_page(p, page);
  p->page_count--;
  if (default_size) {
    memmgr_cache_page(p->owner_clump, page);
  } else if (p->spare_page == nullptr) {
    p->spare_page = page;
  } else {
    memmgr_freemem(page);
  }
}

extern "C" void pool_freemem(void* data) {
  pool_slot_header* slot = static_cast<pool_slot_header*>(data) - 1;
  // A slot not in use (freed twice, say) or no slot of a pool page.
  if (slot->tag != MEMMGR_SLOT_TAG) memmgr_break();
  pool_page* page = pool_page_of_slot(data);
  if (page->magic != POOL_PAGE_MAGIC) memmgr_break();
  pool* p = page->owner;
  clump* c = p->owner_clump;
  if (__builtin_expect(memmgr_g.multithreading, 0) && c->block_lock == nullptr && c->owner_thread != 0 &&
      c->owner_thread != thr_current_thread_id()) {
    memmgr_defer_free(c, data);
    return;
  }

  memmgr_lock(p->lock);
  if (!p->no_fill) {
    if (p->slot_size < POOL_FULL_FILL_LIMIT) {
      memmgr_fill(data, 0xFF, p->slot_size);
    } else {
      memset(data, 0xFF, POOL_EDGE_FILL);
      memset(static_cast<char*>(data) + p->slot_size - POOL_EDGE_FILL, 0xFF, POOL_EDGE_FILL);
    }
  }
  if (page->first_free == 0 && page->used > 1) {
    // A full page gets a free slot: it becomes the current page.
    pool_page* current = p->current_page;
    pool_unlink_page(p, page);
    pool_link_page_after(p, page, current);
    p->current_page = page;
  }
  memmgr_debug_release_slot(p, slot);
  uint16_t position = (uint16_t)(((char*)slot - (char*)page) / 8);
  slot->tag = POOL_SLOT_FREE;
  slot->position = page->first_free;
  page->first_free = position;
  page->used--;
  if (page->used == 0) release_empty_page(p, page);
  memmgr_unlock(p->lock);
}
