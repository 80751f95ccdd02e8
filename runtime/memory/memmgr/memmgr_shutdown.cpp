// Gives back everything the memory manager made for itself: the trap
// stacks, every clump with its pools, cached pages, queued frees and locks,
// the table lock and the thread slot. A module that carries its own memory
// manager runs this as the last step of its unload, so that nothing of it
// outlives the module; afterwards the manager starts afresh on first use.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/traps/trap_stack.h"
#include "runtime/platform/baselib/btk_malloc.h"

memmgr_tracker_stop_fn memmgr_tracker_stop_hook = nullptr;

static void delete_lock(thrMutex*& m) {
  if (m != nullptr) thr_delete_object(m);
  m = nullptr;
}

// Pages and pool records are blocks of the clump itself, so they go while
// the clump is still in the table.
static void release_pools(clump* c) {
  for (uint32_t k = 0; k < c->pool_table_len; k++) {
    pool_destroy(c->pool_table[k]);
    c->pool_table[k] = nullptr;
  }
  while (c->cached_pages > 0) memmgr_freemem(c->page_cache[--c->cached_pages]);
}

// Queued frees are carried out, then the queue's own record goes; queue
// records are blocks of clump 0.
static void release_deferred(clump* c) {
  memmgr_deferred* d = c->deferred;
  if (d == nullptr) return;
  memmgr_drain_deferred_frees(c);
  memmgr_freemem(d->current);
  delete_lock(d->lock);
  c->deferred = nullptr;
  memmgr_freemem(d);
}

static void release_clump(int32_t index) {
  clump* c = memmgr_g.table[index];
  if (c == nullptr) return;
  release_pools(c);
  delete_lock(c->block_lock);
  delete_lock(c->pool_table_lock);
  memmgr_crt.free(c->pool_table);
  memmgr_crt.free(c);
  memmgr_g.table[index] = nullptr;
}

extern "C" void memmgr_shutdown(void) {
  // No other thread of the module runs at its unload: blocks of any clump
  // are freed at once instead of waiting in an owner's queue. The manager
  // starts again single-threaded, as at load.
  memmgr_g.multithreading = 0;
  trap_stack_release();
  // Trackers keep records in their own clump and in others (clump 0 among
  // them), and the process's list of trackers must not keep one that is
  // gone: every tracker stops while all clumps are still there.
  if (memmgr_tracker_stop_hook != nullptr)
    for (int32_t i = 0; i < MEMMGR_MAX_CLUMPS; i++)
      if (memmgr_g.table[i] != nullptr) memmgr_tracker_stop_hook(memmgr_g.table[i]);
  // Queue records are blocks of clump 0, so every queue goes first.
  for (int32_t i = 0; i < MEMMGR_MAX_CLUMPS; i++)
    if (memmgr_g.table[i] != nullptr) release_deferred(memmgr_g.table[i]);
  // The main-thread clump's blocks are told apart by the main clump pointer,
  // so that clump goes last of all.
  for (int32_t i = MEMMGR_MAX_CLUMPS - 1; i >= 0; i--)
    if (memmgr_g.table[i] != memmgr_g.main_clump) release_clump(i);
  for (int32_t i = 0; i < MEMMGR_MAX_CLUMPS; i++)
    if (memmgr_g.table[i] != nullptr) release_clump(i);
  delete_lock(memmgr_g.table_lock);
  if (memmgr_g.thread_slot != nullptr) {
    thr_tls_slot_free(memmgr_g.thread_slot);
    btk_free(memmgr_g.thread_slot);
    memmgr_g.thread_slot = nullptr;
  }
  memmgr_g.default_clump = nullptr;
  memmgr_g.main_clump = nullptr;
  memmgr_g.used_count = 1;
  memmgr_g.free_head = -1;
  memmgr_g.started = 0;
  memmgr_g.locks_made = 0;
  thr_tls_record_release();
}
