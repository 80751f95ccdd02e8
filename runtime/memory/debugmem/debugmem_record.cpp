// Recording allocations and reallocations under their owners.
#include <string.h>

#include "runtime/memory/debugmem/debugmem_internal.h"

namespace {

debugmem_tracker* tracker(memmgr_debug_ops* ops) { return reinterpret_cast<debugmem_tracker*>(ops); }

debugmem_owner* owner_named(debugmem_tracker* t, const char* name) {
  if (strcmp(name, DEBUGMEM_DEFAULT_OWNER) == 0 && t->default_owner_id == t->default_owner->id) return t->default_owner;
  return debugmem_find_owner(t, name, 0, 1);
}

void give_back(debugmem_tracker* t, uint32_t id, debugmem_slot* slot) {
  slot->request_id = (int32_t)t->free_head;
  t->free_head = id;
}

}  // namespace

extern "C" uint32_t debugmem_alloc(clump* c, memmgr_debug_ops* ops, void* block, const char* owner_name) {
  debugmem_tracker* t = tracker(ops);
  if (t->state != DEBUGMEM_RECORDING || t->busy != 0) return 0;
  t->busy++;
  uint32_t id = debugmem_reserve_slot(c, t);
  debugmem_slot* slot = id != 0 ? debugmem_slot_at(t, id) : nullptr;
  debugmem_owner* owner =
      slot != nullptr ? owner_named(t, owner_name != nullptr ? owner_name : DEBUGMEM_INTERNAL_OWNER) : nullptr;
  if (owner == nullptr) {
    if (slot != nullptr) give_back(t, id, slot);
    t->busy--;
    if (memmgr_verbose()) {
      memmgr_info("debugmem_alloc", "failed to reserve slot");
      memmgr_break();
    }
    return 0;
  }
  slot->owner = owner;
  slot->request_id = ++owner->requests;
  slot->block = block;
  slot->size = memmgr_block_size(block);
  if (debugmem_g.trace_clump == -1 || debugmem_g.trace_clump == t->index) {
    for (int32_t i = 0; i < debugmem_g.count; i++) {
      const debugmem_app_tracker& app = debugmem_g.table[i];
      if (app.snapshot != nullptr) app.snapshot(&slot->app_data[i], app.context, block, c);
    }
  }
  t->busy--;
  debugmem_check_for_known_leak(owner, slot->request_id, slot->size, block);
  return id;
}

// The new block takes a slot of its own that remembers the old one, so a
// block resized in place keeps its owner and the old request stays known.
extern "C" void debugmem_realloc(clump* c, memmgr_debug_ops* ops, uint32_t* track_id_word, void* block,
                                 const char* owner_name) {
  debugmem_tracker* t = tracker(ops);
  uint32_t old_id = *track_id_word;
  debugmem_slot* old_slot = old_id != 0 ? debugmem_slot_at(t, old_id) : nullptr;
  if (old_slot != nullptr && old_slot->owner == nullptr) old_slot = nullptr;
  const char* name = old_slot != nullptr ? old_slot->owner->name : owner_name;
  uint32_t id = debugmem_alloc(c, ops, block, name);
  if (id == 0) {
    // Not recorded (frozen, paused or out of slots): the old slot follows
    // the block, so its release still finds it.
    if (old_slot != nullptr) {
      old_slot->block = block;
      old_slot->size = memmgr_block_size(block);
    }
    return;
  }
  debugmem_slot* slot = debugmem_slot_at(t, id);
  if (old_slot != nullptr) {
    slot->previous = (int32_t)old_id;
    old_slot->block = nullptr;
  }
  *track_id_word = id;
}
