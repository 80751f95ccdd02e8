// Start-up: the global clump, the locks, the main-thread clump and the trap
// stacks' thread-local object.
#include <atomic>
#include <mutex>

#include "binding/startup/services/tk_services.h"
#include "emu/win32/console/exception.h"
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/traps/trap.h"

// A clump made before the locks existed gets them now, and so do its pools.
static void give_locks(clump* c) {
  if (c->owner_thread != 0 || c->create_flags != 0) return;
  if (c->block_lock == nullptr) c->block_lock = memmgr_new_lock();
  if (c->pool_table_lock == nullptr) c->pool_table_lock = memmgr_new_lock();
  c->lockless = 0;
  for (uint32_t k = 0; k < c->pool_table_len; k++) {
    pool* p = c->pool_table[k];
    if (p == nullptr || p->lock != nullptr) continue;
    p->lock = memmgr_new_lock();
    p->lockless = 0;
  }
}

// Threads that make their first allocations side by side start the manager
// once: the others wait here until the start is done, rather than find it
// begun and go on without a clump. Recursive, because an allocation made
// while starting (an out-of-memory report) comes back here on the same
// thread and must return at once.
constinit static std::recursive_mutex g_start_lock;

extern "C" void memmgr_init(void) {
  std::lock_guard<std::recursive_mutex> hold(g_start_lock);
  if (memmgr_g.started) return;
  memmgr_g.started = 1;
  // The small-block threshold of 1016 bytes is a switch of the Windows C
  // runtime; the C library here serves small blocks from its own bins.
  clump* global = memmgr_create_clump(0, 0);
  if (global == nullptr) {
    memmgr_g.started = 0;
    return;
  }
  memmgr_g.table[0] = global;
  // Published before the locks are made, as allocations on the way need it;
  // a thread that reads it without the lock sees the clump made whole.
  std::atomic_ref<clump*>(memmgr_g.default_clump).store(global, std::memory_order_release);
  if (memmgr_g.locks_made || memmgr_g.multithreading) memmgr_break();
  memmgr_g.locks_made = 1;
  memmgr_g.table_lock = memmgr_new_lock();
  if (memmgr_g.table_lock == nullptr && memmgr_g.multithreading) {
    tk_out_printf("Unable to initialize memory manager locks.  Exiting.\n");
    emu_process_exit(1);
  }
  for (int32_t i = MEMMGR_MAX_CLUMPS - 1; i >= 0; i--)
    if (memmgr_g.table[i] != nullptr) give_locks(memmgr_g.table[i]);
  memmgr_thread_clump();
  trap_stack_init();
}
