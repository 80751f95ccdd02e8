// Consistency checks over the pools of the clumps: every free list stays on
// slot boundaries and free slots, every used slot knows its own position,
// and the pages linked match the pool's page count.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/memmgr/pool_list_internal.h"

// Room for the describe operation's text of a slot.
#define POOL_DESCRIBE_TEXT 256

static bool is_slot_position(const pool* p, uint32_t position) {
  if (position < pool_first_position() || position > pool_last_position(p)) return false;
  return (position - pool_first_position()) % (p->slot_stride / 8) == 0;
}

extern "C" void pool_slot_statistics(pool* p, pool_page* page, pool_slot_header* slot, int32_t list) {
  int position = (int)(((char*)slot - (char*)page) / 8);
  if (slot->tag == MEMMGR_SLOT_TAG) {
    if (slot->position != position) {
      memmgr_info("pool slot_statistics", "invalid slot id %d found in used slot %d", (int)slot->position, position);
      memmgr_break();
    }
    if (list) {
      char text[POOL_DESCRIBE_TEXT] = "";
      clump* c = p->owner_clump;
      if (c->debug_ops != nullptr && c->debug_ops->describe != nullptr)
        c->debug_ops->describe(c, c->debug_ops, slot->track_id, text);
      text[POOL_DESCRIBE_TEXT - 1] = '\0';
      tk_out_printf("      slot %d: %s\n", position, text);
    }
  } else if (slot->tag != POOL_SLOT_FREE) {
    memmgr_info("memmgr_pool_visit_slots", "invalid password found in slot %d", position);
    memmgr_break();
  }
}

extern "C" int32_t pool_page_statistics(pool* p, pool_page* page, int32_t page_index, int32_t list) {
  // A free list longer than the page's slots has a loop.
  const uint32_t slots = pool_slots_per_page(p);
  int32_t free_count = 0;
  for (uint32_t position = page->first_free; position != 0;) {
    if (!is_slot_position(p, position) || (uint32_t)free_count >= slots) {
      memmgr_info("memmgr_pool_visit_slots", "invalid slot id %d found in free slot", (int)position);
      memmgr_break();
    }
    pool_slot_header* slot = pool_slot_at(page, position);
    if (slot->tag != POOL_SLOT_FREE) {
      memmgr_info("pool statistics", "slot id %d is on free list with bad password", (int)position);
      memmgr_break();
    }
    free_count++;
    position = slot->position;
  }
  if (list) tk_out_printf("   page %d: %d free slots (%d alloc)\n", page_index, free_count, (int)page->used);
  const bool list_slots = list && page->used < 10;
  for (uint32_t offset = POOL_PAGE_HEADER; offset + p->slot_stride <= p->page_bytes; offset += p->slot_stride)
    pool_slot_statistics(p, page, pool_slot_at(page, offset / 8), list_slots);
  return free_count;
}

static void check_pool(pool* p) {
  memmgr_lock(p->lock);
  int32_t linked = 0;
  // A loop in the page list ends the walk once it passes the page count.
  for (pool_page* page = p->first_page; page != nullptr && linked <= p->page_count; page = page->next)
    pool_page_statistics(p, page, linked++, 0);
  if (linked != p->page_count && memmgr_g.verbose) {
    memmgr_info("pool_statistics", "page count mismatch, pool %d vs linked %d", (int)p->page_count, (int)linked);
    memmgr_break();
  }
  memmgr_unlock(p->lock);
}

extern "C" int32_t pool_statistics(clump* c, int32_t index, void* argument) {
  memmgr_debug_ops* ops = c->debug_ops;
  if (ops != nullptr && ops->check != nullptr) ops->check(c, ops, argument);
  for (uint32_t k = 0; k < c->pool_table_len; k++)
    if (c->pool_table[k] != nullptr) check_pool(c->pool_table[k]);
  return 0;
}

static void statistics_visit(clump* c, int32_t index, void*) { pool_statistics(c, index, nullptr); }

extern "C" int32_t memmgr_statistics_all_clumps(void) {
  memmgr_for_all_clumps(statistics_visit, nullptr, 1);
  return 0;
}
