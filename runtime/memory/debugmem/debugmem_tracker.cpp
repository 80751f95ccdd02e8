// Installing, freezing and removing a clump's tracker.
#include <string.h>

#include <mutex>

#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Trackers start on new thread clumps from their threads.
std::mutex g_list_lock;
debugmem_tracker* g_trackers = nullptr;

void unlist(debugmem_tracker* t) {
  std::lock_guard<std::mutex> hold(g_list_lock);
  for (debugmem_tracker** at = &g_trackers; *at != nullptr; at = &(*at)->next) {
    if (*at == t) {
      *at = t->next;
      return;
    }
  }
}

// Pages are listed a few at a time; a tracker rarely holds many.
constexpr int32_t kPageListStep = 16;

void free_parts(debugmem_tracker* t) {
  free_rb_btree(&t->owners);
  xar_free(&t->pages);
  xar_free(&t->context_data);
}

// Fills a fresh record; false when a part could not be made.
bool set_up(clump* c, debugmem_tracker* t, int32_t index) {
  t->index = index;
  t->default_owner_id = 0;
  t->ops = {
      memmgr_debug_tracking_start, debugmem_alloc, debugmem_realloc, debugmem_release, debugmem_check, debugmem_pause,
      debugmem_describe_slot};
  t->state = DEBUGMEM_RECORDING;
  t->owners = create_btree_ex(0, RB_BTREE_LARGEST_CHUNK, (int32_t)sizeof(rb_btree_node), c);
  t->pages = static_cast<debugmem_slot**>(xar_alloc(c, 0, (int32_t)sizeof(debugmem_slot*), kPageListStep));
  if (t->owners == nullptr || t->pages == nullptr) return false;
  t->default_owner = debugmem_find_owner(t, DEBUGMEM_DEFAULT_OWNER, t->default_owner_id, 1);
  // Id 0 stands for an allocation that is not tracked.
  return t->default_owner != nullptr && debugmem_reserve_slot(c, t) == 0 && t->slot_count == 1;
}

// Live blocks lose their ids, so that a later tracker of the clump never
// takes them for slots of its own. Every layout keeps the id 8 bytes before
// the data.
void forget_ids(debugmem_tracker* t) {
  for (uint32_t id = 1; id < t->slot_count; id++) {
    debugmem_slot* slot = debugmem_slot_at(t, id);
    if (slot == nullptr || slot->owner == nullptr || slot->block == nullptr) continue;
    uint32_t* word = static_cast<uint32_t*>(slot->block) - 2;
    if (*word == id) *word = 0;
  }
}

}  // namespace

debugmem_tracker* debugmem_tracker_of(clump* c) {
  memmgr_debug_ops** field = nullptr;
  if (!memmgr_clump_debug_ops(c, &field) || *field == nullptr) return nullptr;
  // Only a table whose start operation is ours is a tracker record.
  if ((*field)->start != memmgr_debug_tracking_start) return nullptr;
  return reinterpret_cast<debugmem_tracker*>(*field);
}

extern "C" void memmgr_debug_tracking_start(clump* c, int32_t index, void* unused) {
  (void)unused;
  // The manager's shutdown stops every tracker while all clumps are there.
  memmgr_tracker_stop_hook = debugmem_stop;
  memmgr_debug_ops** field = nullptr;
  // Fetching the field also turns the automatic size-class registration off.
  if (c == nullptr || !memmgr_clump_debug_ops(c, &field)) return;
  if (*field != nullptr) {
    // The clump keeps the tracker it has, with its slots and data.
    if (memmgr_verbose()) {
      memmgr_info("memmgr_debug_tracking_start", "starting %d again?", (int)index);
      memmgr_break();
    }
    return;
  }
  mem_zone* zone = mem_zone_create(c, 0, MEM_ZONE_OVERSIZE);
  auto* t = static_cast<debugmem_tracker*>(mem_zone_getmem(zone, sizeof(debugmem_tracker)));
  if (t == nullptr) {
    mem_zone_free(zone);
    return;
  }
  memset(t, 0, sizeof *t);
  t->zone = zone;
  if (!set_up(c, t, index)) {
    free_parts(t);
    mem_zone_free(zone);
    return;
  }
  debugmem_load_known_leaks(t);
  t->owner_clump = c;
  {
    std::lock_guard<std::mutex> hold(g_list_lock);
    t->next = g_trackers;
    g_trackers = t;
  }
  *field = &t->ops;
}

void debugmem_for_all_trackers(debugmem_tracker_visitor visit, void* data, int32_t lock) {
  std::lock_guard<std::mutex> hold(g_list_lock);
  for (debugmem_tracker* t = g_trackers; t != nullptr; t = t->next) {
    clump* c = t->owner_clump;
    if (lock) memmgr_clump_lock(c);
    visit(c, t, data);
    if (lock) memmgr_clump_unlock(c);
  }
}

extern "C" void debugmem_freeze(clump* c) {
  debugmem_tracker* t = debugmem_tracker_of(c);
  if (t != nullptr && t->state == DEBUGMEM_RECORDING) t->state = DEBUGMEM_FROZEN;
}

extern "C" int32_t debugmem_state(clump* c) {
  debugmem_tracker* t = debugmem_tracker_of(c);
  return t != nullptr ? t->state : 0;
}

extern "C" void debugmem_stop(clump* c) {
  debugmem_tracker* t = debugmem_tracker_of(c);
  if (t == nullptr) return;
  memmgr_debug_ops** field = nullptr;
  memmgr_clump_debug_ops(c, &field);
  // Off the clump first: freeing the parts must not call back into them.
  *field = nullptr;
  unlist(t);
  forget_ids(t);
  free_parts(t);
  mem_zone_free(t->zone);
}
