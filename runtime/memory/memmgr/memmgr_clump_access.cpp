// What the array services and the memory tracker ask of the clumps.
#include "runtime/memory/memmgr/memmgr_internal.h"

extern "C" clump* memmgr_copy_clump(const void* block) {
  clump* c = memmgr_clump_owner(block);
  if (memmgr_g.multithreading && c != nullptr && c->owner_thread != 0 && c->owner_thread != thr_current_thread_id() &&
      c->block_lock == nullptr)
    return memmgr_g.default_clump;
  return c;
}

extern "C" clump* memmgr_default_clump(void) { return memmgr_g.default_clump; }

extern "C" void memmgr_clump_lock(clump* c) { memmgr_lock(c->block_lock); }

extern "C" void memmgr_clump_unlock(clump* c) { memmgr_unlock(c->block_lock); }
