// Per-thread clumps. A thread's clump returns to the free-index list when
// the thread ends and is reused by the next new thread; clumps are never
// destroyed.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// Gives the new thread clump a pool for every size class clump 0 has.
static void copy_size_classes(clump* c) {
  clump* global = memmgr_g.table[0];
  memmgr_lock(global->block_lock);
  // With automatic registration on, classes below 128 (sizes under 1024 bytes, as k is the size
  // divided by 8) are left for getmem to register on first use.
  uint32_t from = memmgr_g.auto_register ? 128 : 0;
  for (uint32_t k = from; k < global->pool_table_len; k++)
    if (global->pool_table[k] != nullptr) memmgr_register_clump(c, (uint16_t)(k * 8));
  memmgr_unlock(global->block_lock);
}

extern "C" clump* memmgr_thread_clump(void) {
  if (!memmgr_g.locks_made) return nullptr;
  uint32_t me = thr_current_thread_id();
  memmgr_lock(memmgr_g.table_lock);
  int32_t index;
  clump* c;
  if (memmgr_g.free_head >= 0) {
    index = memmgr_g.free_head;
    c = memmgr_g.table[index];
    // The cast turns a stored 0xFFFFFFFF back into -1, the end of the list.
    memmgr_g.free_head = (int32_t)c->next_free;
    c->owner_thread = me;
    for (uint32_t k = 0; k < c->pool_table_len; k++) {
      pool* p = c->pool_table[k];
      if (p != nullptr && p->owner_thread != 0) p->owner_thread = me;
    }
  } else {
    // Index 0 is the global clump, so at most 63 thread clumps can exist; a failed creation below
    // uses up no index.
    if (memmgr_g.used_count >= MEMMGR_MAX_CLUMPS) {
      memmgr_unlock(memmgr_g.table_lock);
      return nullptr;
    }
    c = memmgr_create_clump(MEMMGR_CLUMP_THREAD, me);
    if (c == nullptr) {
      memmgr_unlock(memmgr_g.table_lock);
      return nullptr;
    }
    index = memmgr_g.used_count++;
    memmgr_g.table[index] = c;
  }
  if (memmgr_g.thread_slot == nullptr) memmgr_g.thread_slot = thr_tls_index_new();
  if (memmgr_g.thread_slot != nullptr) thr_tls_set(memmgr_g.thread_slot, c);
  // From here on crt_block gives this clump's blocks the short header, in which it stores no
  // owner.
  if (memmgr_g.main_clump == nullptr && thr_is_main_thread()) memmgr_g.main_clump = c;
  c->small_classes = 0;
  thr_add_exit_callback(memmgr_clump_thread_exit, &memmgr_g.table[index]);
  memmgr_unlock(memmgr_g.table_lock);

  // Hooks on clump 0 are started for this clump too, but not again for a reused clump that still
  // has its own.
  memmgr_debug_ops* ops = memmgr_g.table[0]->debug_ops;
  if (ops != nullptr && c->debug_ops == nullptr && ops->start != nullptr) ops->start(c, index, nullptr);
  copy_size_classes(c);
  return c;
}

extern "C" void memmgr_clump_thread_exit(void* table_entry) {
  clump** entry = static_cast<clump**>(table_entry);
  int32_t index = (int32_t)(entry - memmgr_g.table);
  // Clump 0 must stay off the free list, or a new thread would take it as its own.
  if (index <= 0 || index >= MEMMGR_MAX_CLUMPS || *entry == nullptr) return;
  memmgr_lock(memmgr_g.table_lock);
  (*entry)->next_free = (uint32_t)memmgr_g.free_head;
  // If the threads of clumps 3 and then 5 end, the head is 5 with next_free 3, so clump 5 is
  // reused first.
  memmgr_g.free_head = index;
  memmgr_unlock(memmgr_g.table_lock);
  // Otherwise memmgr_current_clump on this thread could still return a clump that a new thread has
  // taken.
  if (memmgr_g.thread_slot != nullptr) thr_tls_set(memmgr_g.thread_slot, nullptr);
}

extern "C" clump* memmgr_current_clump(void) {
  if (memmgr_g.default_clump == nullptr) memmgr_init();
  clump* c;
  if (memmgr_g.multithreading) {
    c = memmgr_g.thread_slot != nullptr ? static_cast<clump*>(thr_tls_get(memmgr_g.thread_slot)) : nullptr;
    if (c == nullptr && memmgr_g.used_count < MEMMGR_MAX_CLUMPS) c = memmgr_thread_clump();
  } else {
    c = memmgr_g.main_clump;
  }
  // A thread without a clump shares clump 0; the result is null when the start-up could not make
  // even that.
  return c != nullptr ? c : memmgr_g.table[0];
}

extern "C" void memmgr_for_all_clumps(memmgr_clump_visitor visit, void* data, int32_t lock) {
  uint32_t me = thr_current_thread_id();
  for (int32_t i = MEMMGR_MAX_CLUMPS - 1; i >= 0; i--) {
    clump* c = memmgr_g.table[i];
    if (c == nullptr) continue;
    // Another thread's clump without a block lock is skipped, as nothing would keep its owner from
    // changing it during the visit.
    if (memmgr_g.multithreading && c->owner_thread != 0 && c->owner_thread != me && c->block_lock == nullptr) continue;
    if (lock) memmgr_lock(c->block_lock);
    visit(c, i, data);
    if (lock) memmgr_unlock(c->block_lock);
  }
}
