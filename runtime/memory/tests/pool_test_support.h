// Test helpers of the pools: releasing what the manager never releases
// (pool records, clumps with their pools and cached pages), and a walk that
// checks a pool's page list.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"

namespace pooltest {

// Pools live as long as their owner; a test that made one frees it here.
inline void DestroyPool(pool* p) { pool_destroy(p); }

inline void DropCachedPages(clump* c) {
  pool_page* page;
  while (memmgr_take_cached_page(c, &page)) memmgr_freemem(page);
}

// Clumps are never destroyed by the manager; a test's clump goes here with
// its size-class pools and cached pages.
inline void DestroyClump(clump* c) {
  for (uint32_t k = 0; k < c->pool_table_len; k++) DestroyPool(c->pool_table[k]);
  DropCachedPages(c);
  thr_delete_object(c->block_lock);
  thr_delete_object(c->pool_table_lock);
  free(c->pool_table);
  free(c);
}

struct PoolShape {
  int32_t pages = 0;       // linked pages
  int32_t used = 0;        // slots in use over all pages
  int32_t free_slots = 0;  // slots on the free lists
};

// Walks the page list and checks what must hold after every operation: the
// links agree both ways, pages with a free slot come first and end at the
// current page, every page knows its pool and counts its used slots right,
// and every free list stays on free slots.
inline PoolShape CheckPool(pool* p) {
  PoolShape shape;
  const int32_t slots = (int32_t)(p->page_data_bytes / p->slot_stride);
  bool in_full_part = p->current_page == nullptr;
  if (in_full_part && p->first_page != nullptr) {
    EXPECT_EQ(p->first_page->first_free, 0);
  }
  pool_page* prev = nullptr;
  for (pool_page* page = p->first_page; page != nullptr; page = page->next) {
    EXPECT_EQ(page->prev, prev);
    EXPECT_EQ(page->owner, p);
    EXPECT_EQ(page->magic, POOL_PAGE_MAGIC);
    if (in_full_part)
      EXPECT_EQ(page->first_free, 0) << "a page with free slots after the current page";
    else
      EXPECT_NE(page->first_free, 0) << "a full page before the current page";
    if (page == p->current_page) in_full_part = true;
    int32_t used = 0, free_slots = 0;
    for (uint32_t off = POOL_PAGE_HEADER; off + p->slot_stride <= p->page_bytes; off += p->slot_stride) {
      pool_slot_header* slot = pool_slot_at(page, off / 8);
      if (slot->tag == 's') {
        EXPECT_EQ(slot->position, off / 8);
        used++;
      } else {
        EXPECT_EQ(slot->tag, POOL_SLOT_FREE);
      }
    }
    std::set<uint32_t> seen;
    for (uint32_t pos = page->first_free; pos != 0; pos = pool_slot_at(page, pos)->position) {
      EXPECT_TRUE(seen.insert(pos).second) << "loop in a free list";
      if (seen.size() > (size_t)slots) break;
      EXPECT_EQ(pool_slot_at(page, pos)->tag, POOL_SLOT_FREE);
      free_slots++;
    }
    EXPECT_EQ(page->used, used);
    EXPECT_EQ(used + free_slots, slots);
    shape.pages++;
    shape.used += used;
    shape.free_slots += free_slots;
    prev = page;
  }
  EXPECT_TRUE(in_full_part) << "current page not in the list";
  EXPECT_EQ(shape.pages, p->page_count);
  return shape;
}

}  // namespace pooltest
