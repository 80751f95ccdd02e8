// The tracker's pause, its consistency check over every slot, and the text
// that describes one slot.
#include <stdio.h>

#include "runtime/memory/debugmem/debugmem_internal.h"

namespace {

debugmem_tracker* tracker(memmgr_debug_ops* ops) { return reinterpret_cast<debugmem_tracker*>(ops); }

// Pauses nest only a few deep in a healthy program.
constexpr int32_t kFishyBusy = 10;

// Room for the describe operation's text.
constexpr size_t kDescribeText = 256;

}  // namespace

extern "C" void debugmem_pause(clump* c, memmgr_debug_ops* ops, int32_t on) {
  (void)c;
  debugmem_tracker* t = tracker(ops);
  if (on) {
    if (t->busy > kFishyBusy) memmgr_info("debugmem_pause", "fishy busy counter");
    t->busy++;
    return;
  }
  // An unbalanced resume would switch recording on inside the tracker.
  if (t->busy <= 0) {
    memmgr_info("debugmem_pause", "busy counter going negative?");
    memmgr_break();
  }
  t->busy--;
}

extern "C" void debugmem_check(clump* c, memmgr_debug_ops* ops, void* unused) {
  (void)unused;
  debugmem_tracker* t = tracker(ops);
  t->busy++;
  bool wrong = false;
  uint32_t blocks = 0, total = 0;
  for (uint32_t id = 1; id < t->slot_count; id++) {
    const debugmem_slot* slot = debugmem_slot_at(t, id);
    if (slot == nullptr) {
      memmgr_info("debugmem_check", "failed to find slot %u", id);
      if (memmgr_verbose()) memmgr_break();
      wrong = true;
      continue;
    }
    // Free slots and those a reallocation superseded hold no block.
    if (slot->owner == nullptr || slot->block == nullptr) continue;
    if (memmgr_clump_owner(slot->block) != c) {
      memmgr_info("debugmem_check", "slot %u corrupted?", id);
      if (memmgr_verbose()) memmgr_break();
      wrong = true;
      continue;
    }
    blocks++;
    total += (uint32_t)slot->size;
  }
  t->busy--;
  if (wrong) return;
  memmgr_info("debugmem_check", " The chain of %u areas checks OK. ", blocks);
  memmgr_info("debugmem_check", " Application size of tracked memory: %u ", total);
}

extern "C" void debugmem_describe_slot(clump* c, memmgr_debug_ops* ops, uint32_t id, char* text) {
  (void)c;
  if (text == nullptr) return;
  text[0] = '\0';
  const debugmem_slot* slot = debugmem_slot_at(tracker(ops), id);
  if (slot == nullptr || slot->owner == nullptr) return;
  snprintf(text, kDescribeText, "%s %d %d %d", slot->owner->name, (int)slot->owner->id, (int)slot->request_id,
           (int)slot->size);
}
