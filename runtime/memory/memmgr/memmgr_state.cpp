// The memory manager's process-wide state and its small queries.
#include <stdlib.h>

#include "runtime/memory/memmgr/memmgr_internal.h"

// Blocks outside the pools are made and resized through this table, and memmgr_shutdown frees the
// clump records with it, so its entries must belong to one allocator.
memmgr_crt_ops memmgr_crt = {malloc, calloc, realloc, free};

// free_head must not start at 0: memmgr_thread_clump takes 0 and up as a free index and would give
// clump 0 to a thread.
memmgr_state memmgr_g = {
    .default_clump = nullptr,
    .main_clump = nullptr,
    .multithreading = 0,
    .auto_register = 0,
    .used_count = 1,  // index 0 is the global clump
    .free_head = -1,
    .thread_slot = nullptr,
    .table_lock = nullptr,
    .started = 0,
    .locks_made = 0,
    .verbose = 0,
    .out_of_memory_seen = 0,
    .out_of_memory_callback = nullptr,
    .break_callback = nullptr,
    .pools_bypassed = 0,
    .table = {},
};

extern "C" int32_t memmgr_verbose(void) { return memmgr_g.verbose; }

extern "C" void memmgr_set_verbose(int32_t on) { memmgr_g.verbose = on; }

extern "C" int32_t memmgr_out_of_memory_seen(void) { return memmgr_g.out_of_memory_seen; }

extern "C" int32_t memmgr_pools_bypassed(void) { return memmgr_g.pools_bypassed; }

extern "C" int32_t memmgr_debug_mode(void) { return 2; }
