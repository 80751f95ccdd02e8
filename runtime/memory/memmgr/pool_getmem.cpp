// Slot allocation: always from the first page, which has a free slot unless
// every page is full; a page that fills up moves behind the current page.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/memmgr/pool_list_internal.h"

// A page for a pool whose pages are all full: its spare (which kept its free
// list when it emptied), a cached page of the default size, or a new block.
static pool_page* fresh_page(pool* p) {
  pool_page* page = p->spare_page;
  if (page != nullptr) {
    p->spare_page = nullptr;
    return page;
  }
  clump* c = p->owner_clump;
  if (p->page_bytes == POOL_DEFAULT_PAGE_BYTES && memmgr_take_cached_page(c, &page)) {
    pool_format_page(p, page, 1);
    return page;
  }
  page = static_cast<pool_page*>(memmgr_getmem_internal(c, (int32_t)p->page_bytes));
  if (page != nullptr) pool_format_page(p, page, 0);
  return page;
}

static void* take_slot(pool* p, const char* name, int32_t silent) {
  memmgr_lock(p->lock);
  pool_page* page = p->first_page;
  if (page == nullptr || page->first_free == 0) {
    if (page != nullptr && page->next != nullptr && page->next->first_free != 0) {
      memmgr_info(name, "should never have empty slots after full pages");
      memmgr_break();
    }
    page = fresh_page(p);
    if (page == nullptr) {
      memmgr_unlock(p->lock);
      if (silent) return nullptr;
      memmgr_info(name, "memmgr_getmem_internal() failed");
      memmgr_break();
    }
    pool_link_page_after(p, page, nullptr);
    p->current_page = page;
    p->page_count++;
  }
  uint16_t position = page->first_free;
  pool_slot_header* slot = pool_slot_at(page, position);
  page->first_free = slot->position;
  slot->position = position;
  slot->tag = MEMMGR_SLOT_TAG;
  page->used++;
  if (page->first_free == 0) {
    // Full: out of the free part of the list.
    if (page == p->current_page) {
      p->current_page = page->prev;
    } else {
      pool_page* current = p->current_page;
      pool_unlink_page(p, page);
      pool_link_page_after(p, page, current);
    }
  }
  void* data = slot + 1;
  if (!p->no_fill) memmgr_fill(data, 0, p->slot_size);
  memmgr_unlock(p->lock);

  // The allocation hook runs under the block lock, not the pool's.
  clump* c = p->owner_clump;
  memmgr_debug_ops* ops = c->debug_ops;
  if (ops != nullptr) {
    memmgr_lock(c->block_lock);
    slot->track_id = ops->alloc(c, ops, data, "-");
    memmgr_unlock(c->block_lock);
  }
  return data;
}

extern "C" void* pool_getmem(pool* p) { return take_slot(p, "pool_getmem", 0); }

extern "C" void* pool_getmem_static(pool* p, int32_t silent) { return take_slot(p, "pool_getmem_static", silent); }
