// The cross-thread free queue: a block freed by a thread that does not own
// its lock-less clump waits in the clump's record until the owner drains it.
#include "runtime/memory/memmgr/memmgr_internal.h"

extern "C" void memmgr_defer_free(clump* owner, void* p) {
  clump* global = memmgr_g.table[0];
  if (owner->deferred == nullptr) {
    memmgr_deferred* d = static_cast<memmgr_deferred*>(memmgr_getmem_in_clump(global, sizeof(memmgr_deferred)));
    if (d == nullptr) return;  // the out-of-memory path has reported it
    d->lock = memmgr_new_lock();
    owner->deferred = d;
  }
  memmgr_deferred* d = owner->deferred;
  memmgr_lock(d->lock);
  if (d->current == nullptr || d->current->count == MEMMGR_DEFER_CHUNK) {
    memmgr_defer_chunk* chunk =
        static_cast<memmgr_defer_chunk*>(memmgr_getmem_in_clump(global, sizeof(memmgr_defer_chunk)));
    if (chunk == nullptr) {
      memmgr_unlock(d->lock);
      return;
    }
    chunk->next = d->current;
    d->current = chunk;
  }
  d->current->blocks[d->current->count++] = p;
  memmgr_unlock(d->lock);
}

extern "C" void memmgr_drain_deferred_frees(clump* owner) {
  memmgr_deferred* d = owner->deferred;
  if (d == nullptr) return;
  // Held throughout, so that no block is queued into a chunk being emptied;
  // the frees below belong to this thread's clump and never queue again.
  memmgr_lock(d->lock);
  d->draining = 1;
  while (d->current != nullptr) {
    memmgr_defer_chunk* chunk = d->current;
    for (int32_t i = 0; i < chunk->count; i++) memmgr_freemem(chunk->blocks[i]);
    chunk->count = 0;
    if (chunk->next == nullptr) break;
    d->current = chunk->next;
    memmgr_freemem(chunk);
  }
  d->draining = 0;
  memmgr_unlock(d->lock);
}
