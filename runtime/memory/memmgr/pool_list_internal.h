// The page list of a pool: pages with free slots come first, up to the
// current page; full pages follow it. Only the pool code uses it; other
// folders include runtime/memory/memmgr/pool.h.
#pragma once
#include "runtime/memory/memmgr/pool.h"

// Takes a page out of the list; the first and current pages move off it.
static inline void pool_unlink_page(pool* p, pool_page* page) {
  if (page->prev != nullptr)
    page->prev->next = page->next;
  else
    p->first_page = page->next;
  if (page->next != nullptr) page->next->prev = page->prev;
  if (p->current_page == page) p->current_page = page->prev;
  page->prev = nullptr;
  page->next = nullptr;
}

// Puts a page directly after anchor, or at the front when anchor is null.
static inline void pool_link_page_after(pool* p, pool_page* page, pool_page* anchor) {
  pool_page* next = anchor != nullptr ? anchor->next : p->first_page;
  page->prev = anchor;
  page->next = next;
  if (next != nullptr) next->prev = page;
  if (anchor != nullptr)
    anchor->next = page;
  else
    p->first_page = page;
}

// Positions of a page's first and last slot.
static inline uint32_t pool_first_position(void) { return POOL_PAGE_HEADER / 8; }
static inline uint32_t pool_slots_per_page(const pool* p) { return p->page_data_bytes / p->slot_stride; }
static inline uint32_t pool_last_position(const pool* p) {
  return pool_first_position() + (pool_slots_per_page(p) - 1) * (p->slot_stride / 8);
}
