// The memory manager's locks and the clump's debug-hook table field.
#include "runtime/memory/memmgr/memmgr_internal.h"

extern "C" thrMutex* memmgr_new_lock(void) {
  clump* global = memmgr_g.table[0];
  memmgr_debug_ops* ops = global != nullptr ? global->debug_ops : nullptr;
  if (ops == nullptr || ops->pause == nullptr) return thr_new_mutex();
  // The tracker must not see the mutex's own allocations.
  memmgr_lock(global->block_lock);
  ops->pause(global, ops, 1);
  thrMutex* m = thr_new_mutex();
  ops->pause(global, ops, 0);
  memmgr_unlock(global->block_lock);
  return m;
}

extern "C" int32_t memmgr_clump_debug_ops(clump* c, memmgr_debug_ops*** out) {
  memmgr_g.auto_register = 0;
  if (out == nullptr) return 0;
  *out = c != nullptr ? &c->debug_ops : nullptr;
  return c != nullptr;
}
