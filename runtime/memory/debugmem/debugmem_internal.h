// The tracker record of a clump, its slots and owners, and the process-wide
// table of application trackers.
// Internal to runtime/memory; other folders include runtime/memory/debugmem/debugmem.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/memmgr/memmgr_clump.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"

// A block the previous run left in use: reported when its owner's request
// of the same id comes again.
struct debugmem_known_leak {
  debugmem_known_leak* next;
  int32_t request_id;
  int32_t size;
};

// Owners are keyed by name, then id.
struct debugmem_owner {
  const char* name;
  int32_t id;
  int32_t requests;  // request ids handed out so far
  debugmem_known_leak* known_leaks;
};

// One tracked allocation. A free slot keeps the next free id in request_id.
struct debugmem_slot {
  debugmem_owner* owner;
  void* block;  // null while free or once a reallocation superseded it
  void* app_data[DEBUGMEM_MAX_APPS];
  int32_t request_id;
  int32_t previous;  // the slot a reallocation superseded, 0 none
  int32_t size;
  int32_t unused;
};
static_assert(sizeof(debugmem_slot) == 64, "tracker slots are 64 bytes");

#define DEBUGMEM_PAGE_BYTES 0x100000u
#define DEBUGMEM_PAGE_SLOTS (DEBUGMEM_PAGE_BYTES / sizeof(debugmem_slot))

#define DEBUGMEM_RECORDING 1
#define DEBUGMEM_FROZEN 2

// Slots of this owner are the memory manager's own and stay out of the files.
#define DEBUGMEM_INTERNAL_OWNER "~memmgr"
#define DEBUGMEM_DEFAULT_OWNER "-"

// One per tracked clump, taken from its own zone; the seven hook operations
// come first, as the memory manager reads them through the clump.
struct debugmem_tracker {
  memmgr_debug_ops ops;
  mem_zone* zone;
  btree* owners;  // red-black, of debugmem_owner
  debugmem_owner* default_owner;
  debugmem_slot** pages;  // xarray
  uint32_t slot_count;    // ids ever added, slot 0 included
  uint32_t free_head;     // 0: no free slot
  int32_t state;
  int32_t index;
  int32_t default_owner_id;
  int32_t busy;  // recording is off while non-zero
  int32_t known_leaks_loaded;
  // Attached context data: an xarray of {key, value}, one entry per key in
  // the order the keys were added; a null value is a valid entry.
  key_table_entry* context_data;
  // Every tracker of the process, whichever clump it serves, in one list.
  clump* owner_clump;
  debugmem_tracker* next;
};

struct debugmem_app_tracker {
  debugmem_snapshot_fn snapshot;
  debugmem_free_fn free_data;
  debugmem_print_fn print;
  debugmem_compare_fn compare;
  void* context;
};

// The registered application trackers and the trace-clump filter.
struct debugmem_apps {
  debugmem_app_tracker table[DEBUGMEM_MAX_APPS];
  int32_t count;
  int32_t trace_clump;
};
extern debugmem_apps debugmem_g;

// Visits every tracker of the process (its clump's block lock held when
// lock is set), newest first.
typedef void (*debugmem_tracker_visitor)(clump* c, debugmem_tracker* t, void* data);
void debugmem_for_all_trackers(debugmem_tracker_visitor visit, void* data, int32_t lock);

// The clump's tracker, or null when its hook table is none of ours.
debugmem_tracker* debugmem_tracker_of(clump* c);
// The owner of the key, added (with a copy of the name) when add is set and
// it is missing; null when missing or out of memory.
debugmem_owner* debugmem_find_owner(debugmem_tracker* t, const char* name, int32_t id, int32_t add);
// Reads the clump's known leaks from its data file, if there is one.
void debugmem_load_known_leaks(debugmem_tracker* t);
// A slot id reserved (its slot zeroed), or 0 when none can be had.
uint32_t debugmem_reserve_slot(clump* c, debugmem_tracker* t);
// The slot of a valid id, without reports; null otherwise. Inline: every
// recorded allocation and release asks for it.
inline debugmem_slot* debugmem_slot_at(const debugmem_tracker* t, uint32_t id) {
  if (id >= t->slot_count) return nullptr;
  uint32_t page = id / DEBUGMEM_PAGE_SLOTS;
  if (page >= (uint32_t)xar_count_inline(&t->pages)) return nullptr;
  return &t->pages[page][id % DEBUGMEM_PAGE_SLOTS];
}
// Reports the block when the owner's first known leak is this request.
void debugmem_check_for_known_leak(debugmem_owner* owner, int32_t request_id, int32_t size, void* block);
// The name of the clump file of an index.
void debugmem_clump_file_name(int32_t index, char* name, int32_t size);
// The formatted text, in small when it fits, else in a new block (free it
// with tk_format_free); null when it cannot be made.
char* debugmem_format(char* small, int32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Formats and writes the text to the open file: its status.
int32_t debugmem_put(struct pfa* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
