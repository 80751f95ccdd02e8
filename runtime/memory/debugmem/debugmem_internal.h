// The tracker record of a clump.
// Internal to runtime/memory; other folders include runtime/memory/debugmem/debugmem.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/memmgr/memmgr_clump.h"
#include "runtime/memory/ptrarray/ptrarray.h"

// One tracker per tracked clump: the seven hook operations first, as the
// memory manager reads them through the clump.
struct debugmem_tracker {
  memmgr_debug_ops ops;
  int32_t index;  // the clump's index, -1 unknown
  int32_t state;  // 1 recording, 2 frozen
  // Attached context data: an xarray of {key, value}, one entry per key in
  // the order the keys were added; a null value is a valid entry.
  key_table_entry* context_data;
};

#define DEBUGMEM_RECORDING 1

// The clump's tracker, or null when its hook table is none of ours.
debugmem_tracker* debugmem_tracker_of(clump* c);

// One registered application tracker.
struct debugmem_app_tracker {
  debugmem_app_snapshot_fn snapshot;
  debugmem_app_free_fn free_data;
  debugmem_app_print_fn print;
  debugmem_app_compare_fn compare;
  void* context;
};

// The registered application trackers, in registration order; *count gets
// how many.
const debugmem_app_tracker* debugmem_app_trackers(int32_t* count);
