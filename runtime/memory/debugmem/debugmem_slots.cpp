// The tracker's slots: 64-byte records on 1 MiB pages, reached by id, and
// the list of free ones.
#include <string.h>

#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

debugmem_tracker* tracker(memmgr_debug_ops* ops) { return reinterpret_cast<debugmem_tracker*>(ops); }

// A report that stops the process while the memory manager is verbose.
void verbose_report(const char* name, const char* text) {
  if (!memmgr_verbose()) return;
  memmgr_info(name, "%s", text);
  memmgr_break();
}

// Makes the page that the next new id starts; false when it cannot be had.
bool add_page(debugmem_tracker* t, uint32_t id) {
  if ((uint32_t)xar_count(&t->pages) != id / DEBUGMEM_PAGE_SLOTS) return false;
  t->busy++;
  auto* page = static_cast<debugmem_slot*>(mem_zone_getmem(t->zone, DEBUGMEM_PAGE_BYTES));
  bool listed = page != nullptr && xar_append(&t->pages, 1, &page) != nullptr;
  t->busy--;
  return listed;
}

}  // namespace

extern "C" void* debugmem_slot_access(clump* c, memmgr_debug_ops* ops, uint32_t id, int32_t add) {
  (void)c;
  debugmem_tracker* t = tracker(ops);
  if (id > t->slot_count) {
    if (memmgr_verbose()) {
      memmgr_info("debugmem_slot_access", "tried to access slot %u before adding slot %u", id, t->slot_count);
      memmgr_break();
    }
    return nullptr;
  }
  if (id == t->slot_count) {
    if (!add) {
      verbose_report("debugmem_slot_access", "unintentionally tried to access next slot");
      return nullptr;
    }
    // The ids are 32-bit: the last one is never handed out.
    if (id == UINT32_MAX) return nullptr;
    if (id % DEBUGMEM_PAGE_SLOTS == 0 && !add_page(t, id)) return nullptr;
    t->slot_count++;
  }
  return debugmem_slot_at(t, id);
}

uint32_t debugmem_reserve_slot(clump* c, debugmem_tracker* t) {
  uint32_t id = t->free_head;
  debugmem_slot* slot = nullptr;
  if (id != 0) {
    slot = debugmem_slot_at(t, id);
    if (slot == nullptr) return 0;
    t->free_head = (uint32_t)slot->request_id;
  } else {
    id = t->slot_count;
    slot = static_cast<debugmem_slot*>(debugmem_slot_access(c, &t->ops, id, 1));
    if (slot == nullptr) return 0;
  }
  memset(slot, 0, sizeof *slot);
  return id;
}

// A reallocation chain is released from its newest slot back, in a loop:
// a block resized many times must not deepen the stack.
extern "C" void debugmem_release_slot(clump* c, memmgr_debug_ops* ops, uint32_t id, int32_t chained) {
  debugmem_tracker* t = tracker(ops);
  auto* slot = static_cast<debugmem_slot*>(debugmem_slot_access(c, ops, id, 0));
  if (slot == nullptr) return;
  if (slot->block == nullptr && !chained) {
    if (memmgr_verbose()) {
      memmgr_info("debugmem_release_slot", "slot id %u not valid?", id);
      memmgr_break();
    }
    return;
  }
  while (slot != nullptr && slot->owner != nullptr) {
    uint32_t previous = (uint32_t)slot->previous;
    t->busy++;
    for (int32_t i = 0; i < debugmem_g.count; i++)
      if (debugmem_g.table[i].free_data != nullptr)
        debugmem_g.table[i].free_data(&slot->app_data[i], debugmem_g.table[i].context);
    t->busy--;
    memset(slot, 0, sizeof *slot);
    slot->request_id = (int32_t)t->free_head;
    t->free_head = id;
    id = previous;
    slot = previous != 0 ? debugmem_slot_at(t, previous) : nullptr;
  }
}

extern "C" void debugmem_release(clump* c, memmgr_debug_ops* ops, uint32_t id) { debugmem_release_slot(c, ops, id, 0); }
