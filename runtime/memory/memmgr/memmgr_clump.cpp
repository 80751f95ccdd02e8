// Clump creation and the registration of a size-class pool in a clump.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// Creates clumps and fills their tables of size-class pools. A new clump comes zeroed, so its pool
// table starts empty and grows when a class is registered. Its flags and owner thread, set at
// creation, later decide who may register a class and which flags the pool gets.
extern "C" clump* memmgr_create_clump(uint32_t flags, uint32_t thread_id) {
  clump* c = static_cast<clump*>(memmgr_crt.calloc(1, sizeof(clump)));
  if (c == nullptr) return static_cast<clump*>(memmgr_out_of_memory());
  c->create_flags = flags & (MEMMGR_CLUMP_THREAD | MEMMGR_CLUMP_NO_LOCK);
  c->no_zero_fill = flags & MEMMGR_CLUMP_NO_ZERO;
  // Nonzero for thread-owned clumps as well as for those that asked for no locks.
  c->lockless = c->create_flags;
  if (flags & MEMMGR_CLUMP_THREAD) c->owner_thread = thread_id != 0 ? thread_id : thr_current_thread_id();
  if (c->create_flags == 0) {
    if (memmgr_g.locks_made) {
      c->block_lock = memmgr_new_lock();
      c->pool_table_lock = memmgr_new_lock();
    } else {
      // Made before start-up: the start-up gives it its locks.
      c->lockless = 1;
    }
  }
  return c;
}

// Page data bytes of a size-class pool: 128 slots, at most 65,488 bytes.
static uint32_t class_page_bytes(const clump* c, uint32_t class_size) {
  if (class_size <= 128 && c->small_classes) return 0;
  uint32_t bytes = 128 * class_size;
  // Rounds down to whole slots: class 1000 wants 128000 bytes and gets 65 slots, 65000 bytes.
  if (bytes > 65488) bytes = 65488 / class_size * class_size;
  return bytes;
}

extern "C" void memmgr_register_clump(clump* c, uint16_t size) {
  // With multithreading on, only the owning thread may add a pool to its clump.
  if (memmgr_g.multithreading && c->owner_thread != 0 && c->owner_thread != thr_current_thread_id()) {
    memmgr_info("memmgr_register_clump", "thread mismatch %d != %d", (int)c->owner_thread,
                (int)thr_current_thread_id());
    if (memmgr_g.verbose) memmgr_break();
    return;
  }
  // Size 20 gives class 3, so the table needs at least 4 entries.
  uint32_t k = ((uint32_t)size + 7) / 8;
  if (k >= c->pool_table_len) {
    pool** grown = static_cast<pool**>(memmgr_crt.realloc(c->pool_table, (k + 1) * sizeof(pool*)));
    if (grown == nullptr) {
      memmgr_g.out_of_memory_seen = 1;
      tk_out_printf(" Serious error - out of virtual memory.\n");
      return;
    }
    // realloc leaves the added entries unset, and null is what marks a class without a pool.
    for (uint32_t i = c->pool_table_len; i <= k; i++) grown[i] = nullptr;
    c->pool_table = grown;
    c->pool_table_len = k + 1;
  }
  if (c->pool_table[k] != nullptr) return;
  // Stops a registration that starts while pool_create_in_clump below is still running for this
  // clump.
  if (c->pools_busy) {
    memmgr_info("memmgr_register_clump", "auto registration when pools busy");
    if (memmgr_g.verbose) memmgr_break();
    return;
  }
  uint32_t flags = 0;
  if (c->owner_thread != 0) flags |= 1;
  if (c->lockless) flags |= 4;
  if (c->no_zero_fill) flags |= 2;
  c->pools_busy = 1;
  // A null result leaves the class unregistered, so a later call tries again.
  c->pool_table[k] = pool_create_in_clump(c, size, class_page_bytes(c, k * 8), flags);
  c->pools_busy = 0;
}
