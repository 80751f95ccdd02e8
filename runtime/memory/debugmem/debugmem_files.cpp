// The tracker's data files: the live blocks of one clump, and the live
// blocks of every clump grouped by owner and application data.
#include <string.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// A live block and the clump whose tracker holds it.
struct live_slot {
  debugmem_slot* slot;
  clump* owner_clump;
};

// Comparing instead of subtracting keeps the sign right where a - b would overflow, as with
// -2147483648 and 1.
int32_t compare_int(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Owner name, owner id, then request id descending.
int32_t compare_clump_order(const void* a, const void* b) {
  auto* x = static_cast<const debugmem_slot*>(a);
  auto* y = static_cast<const debugmem_slot*>(b);
  int order = strcmp(x->owner->name, y->owner->name);
  if (order != 0) return order < 0 ? -1 : 1;
  if (int32_t o = compare_int(x->owner->id, y->owner->id)) return o;
  // debugmem_load_known_leaks puts each line it reads at the front of a list, so requests written
  // as 9, 5, 2 come back as 2, 5, 9, the order debugmem_check_for_known_leak relies on.
  return compare_int(y->request_id, x->request_id);
}

// Owner, then each application tracker's compare, in registration order.
int32_t compare_groups(const debugmem_slot* x, const debugmem_slot* y) {
  int order = strcmp(x->owner->name, y->owner->name);
  if (order != 0) return order < 0 ? -1 : 1;
  if (int32_t o = compare_int(x->owner->id, y->owner->id)) return o;
  // debugmem_alloc fills app_data[i] through table[i], so one index serves both. A tracker without
  // a compare never splits a group.
  for (int32_t i = 0; i < debugmem_g.count; i++) {
    const debugmem_app_tracker& app = debugmem_g.table[i];
    if (app.compare == nullptr) continue;
    int32_t o = app.compare(x->app_data[i], y->app_data[i], app.context);
    if (o != 0) return o < 0 ? -1 : 1;
  }
  return 0;
}

// Blocks of different clumps may share owner and request id; their
// addresses keep them apart.
int32_t compare_owner_order(const void* a, const void* b) {
  auto* x = static_cast<const live_slot*>(a);
  auto* y = static_cast<const live_slot*>(b);
  if (int32_t o = compare_groups(x->slot, y->slot)) return o;
  if (int32_t o = compare_int(y->slot->request_id, x->slot->request_id)) return o;
  return x->slot < y->slot ? -1 : x->slot > y->slot ? 1 : 0;
}

// The owner test comes first because a free slot has no name to compare.
bool is_listed(const debugmem_slot* slot) {
  return slot->owner != nullptr && slot->block != nullptr && strcmp(slot->owner->name, DEBUGMEM_INTERNAL_OWNER) != 0;
}

// The work of the files allocates in the default clump: its tracker must
// not record it, nor grow the slots being walked.
struct PauseDefault {
  debugmem_tracker* t;
  PauseDefault() : t(debugmem_tracker_of(memmgr_default_clump())) {
    if (t != nullptr) t->busy++;
  }
  ~PauseDefault() {
    if (t != nullptr) t->busy--;
  }
};

[[noreturn]] void duplicate_key(const debugmem_slot* slot) {
  memmgr_info("debugmem_write_clump_file", "duplicate key %s %d %d", slot->owner->name, (int)slot->owner->id,
              (int)slot->request_id);
  memmgr_break();
}

// Fills the tree with the clump's listed slots, as live_slot records taken
// from the zone when one is given; 0, or 16 out of memory.
int32_t collect(clump* c, debugmem_tracker* t, btree* tree, btree_compare_fn compare, mem_zone* zone) {
  // Id 0 stands for an untracked allocation, so the walk starts at 1.
  for (uint32_t id = 1; id < t->slot_count; id++) {
    debugmem_slot* slot = debugmem_slot_at(t, id);
    if (slot == nullptr || !is_listed(slot)) continue;
    void* data = slot;
    if (zone != nullptr) {
      auto* live = static_cast<live_slot*>(mem_zone_getmem(zone, sizeof(live_slot)));
      if (live == nullptr) return 16;
      *live = {slot, c};
      data = live;
    }
    // A null result may mean a key already present or no memory for the node. Looking the key up
    // tells them apart: not found means out of memory, found means two slots share a key.
    if (insert_into_rb_btree(tree, data, compare) == nullptr) {
      if (find_btree_node(tree, data, compare) == nullptr) return 16;
      duplicate_key(slot);
    }
  }
  return 0;
}

struct owner_walk {
  btree* tree;
  mem_zone* zone;
  int32_t status;
};

void collect_clump(clump* c, debugmem_tracker* t, void* data) {
  auto* walk = static_cast<owner_walk*>(data);
  // debugmem_for_all_trackers has no way to stop early, so after a failure the remaining visits do
  // nothing and the first status survives.
  if (walk->status != 0) return;
  t->busy++;
  walk->status = collect(c, t, walk->tree, compare_owner_order, walk->zone);
  t->busy--;
}

// Writes one record per run of slots that compare_groups calls equal; the tree sorts by that same
// function first, so each group is contiguous. Request ids descend within a group, so last holds
// the lowest. Requests 7, 4 and 2 of sizes 100, 50 and 10 give request 2, 160 bytes and 3 blocks.
int32_t write_groups(pfa* file, btree* tree) {
  int32_t status = 0;
  btree_node* node = next_btree_node(tree, nullptr, BTREE_NEXT);
  while (node != nullptr && status == 0) {
    const debugmem_slot* first = static_cast<live_slot*>(node->data)->slot;
    debugmem_slot* last = nullptr;
    int64_t bytes = 0;
    int32_t count = 0;
    for (; node != nullptr; node = next_btree_node(tree, node, BTREE_NEXT)) {
      debugmem_slot* slot = static_cast<live_slot*>(node->data)->slot;
      // The first pass compares a slot with itself, so a tracker's compare must return 0 for
      // identical data, or last would still be null below. On a break, node already points at the
      // next group's first slot.
      if (compare_groups(first, slot) != 0) break;
      last = slot;
      bytes += slot->size;
      count++;
    }
    status = debugmem_put(file, "\n%s %d %d %d\n", last->owner->name, (int)last->request_id, (int)bytes, (int)count);
    for (int32_t i = 0; i < debugmem_g.count && status == 0; i++) {
      const debugmem_app_tracker& app = debugmem_g.table[i];
      if (app.print != nullptr) app.print(file, &last->app_data[i], app.context);
    }
  }
  return status;
}

}  // namespace

extern "C" int32_t debugmem_write_clump_file(clump* c) {
  debugmem_tracker* t = debugmem_tracker_of(c);
  if (t == nullptr) return 11;
  // Declared ahead of the tree, so recording in the default clump resumes only after the cleanup,
  // and on the early return too.
  PauseDefault pause;
  char file_name[32];
  debugmem_clump_file_name(t->index, file_name, sizeof file_name);
  btree* tree = create_rb_btree(0);
  if (tree == nullptr) return 16;
  memmgr_clump_lock(c);
  // The count nests: if c is the default clump, pause has already raised it to 1 and this makes it
  // 2, so the decrement below leaves recording off until pause ends.
  t->busy++;
  int32_t status = collect(c, t, tree, compare_clump_order, nullptr);
  // Opened only after collecting succeeded, so running out of memory there leaves an earlier file
  // untouched.
  pfa* file = status == 0 ? tk_pfa_open_name(file_name, "wL", 0) : nullptr;
  if (status == 0 && file == nullptr) status = 3;
  for (btree_node* node = file != nullptr ? next_btree_node(tree, nullptr, BTREE_NEXT) : nullptr;
       node != nullptr && status == 0; node = next_btree_node(tree, node, BTREE_NEXT)) {
    auto* slot = static_cast<const debugmem_slot*>(node->data);
    // debugmem_load_known_leaks scans these four fields back in the same order; change both
    // together.
    status = debugmem_put(file, "%s %d %d %d\n", slot->owner->name, (int)slot->owner->id, (int)slot->request_id,
                          (int)slot->size);
  }
  t->busy--;
  memmgr_clump_unlock(c);
  int32_t closed = file != nullptr ? tk_pfa_dispose(&file) : 0;
  free_rb_btree(&tree);
  // An earlier failure outranks the status of closing the file.
  return status != 0 ? status : closed;
}

extern "C" int32_t debugmem_write_owner_file(void) {
  PauseDefault pause;
  owner_walk walk = {create_rb_btree(0), mem_zone_create(nullptr, 0, MEM_ZONE_OVERSIZE), 0};
  if (walk.tree == nullptr || walk.zone == nullptr) walk.status = 16;
  if (walk.status == 0) debugmem_for_all_trackers(collect_clump, &walk, 1);
  pfa* file = walk.status == 0 ? tk_pfa_open_name(DEBUGMEM_OWNER_FILE, "wL", 0) : nullptr;
  int32_t status = walk.status != 0 ? walk.status : file == nullptr ? 3 : write_groups(file, walk.tree);
  int32_t closed = file != nullptr ? tk_pfa_dispose(&file) : 0;
  // The nodes point at live_slot records in the zone, so the tree goes before the zone.
  free_rb_btree(&walk.tree);
  mem_zone_free(walk.zone);
  return status != 0 ? status : closed;
}
