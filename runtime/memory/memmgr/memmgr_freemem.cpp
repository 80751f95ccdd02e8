// Free: 0xFF over the released area (only its two ends for large blocks),
// then back to the C runtime.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// Areas from this size on are filled only at their first and last bytes.
#define MEMMGR_FULL_FILL_LIMIT 4000u
#define MEMMGR_EDGE_FILL 1000u

// 0xFF over the released area: all of it when small, else its first 1000
// bytes (header included) and the last 1000 bytes of the data.
static inline void fill_released(char* area, size_t total) {
  if (total < MEMMGR_FULL_FILL_LIMIT) {
    memmgr_fill(area, 0xFF, total);
  } else {
    memset(area, 0xFF, MEMMGR_EDGE_FILL);
    memset(area + total - MEMMGR_EDGE_FILL, 0xFF, MEMMGR_EDGE_FILL);
  }
}

// Every other block: pool slots, short headers, hooks, locks, deferred
// frees.
__attribute__((noinline)) static void free_general(void* p, uint32_t word);

extern "C" void memmgr_freemem(void* p) {
  if (p == nullptr) return;
  // The common block in one straight line: a long header (a size word,
  // not a slot's tag, with bit 1 set), no locks in use, and an owner with
  // no hooks and no queue of deferred frees to drain.
  uint32_t word = memmgr_size_word(p);
  if ((word & 7u) == MEMMGR_LONG_HEADER_BIT && !memmgr_g.multithreading) {
    memmgr_long_header* h = static_cast<memmgr_long_header*>(p) - 1;
    clump* owner = h->owner;
    if (owner->debug_ops == nullptr && owner->deferred == nullptr) {
      uint32_t size = word & ~MEMMGR_LONG_HEADER_BIT;
      size_t total = sizeof(memmgr_long_header) + size;
      fill_released(reinterpret_cast<char*>(h), total);
      memmgr_crt.free(h);
      owner->bytes_in_use = (int32_t)((uint32_t)owner->bytes_in_use - size);
      owner->bytes_with_headers = (int32_t)((uint32_t)owner->bytes_with_headers - (uint32_t)total);
      owner->block_count--;
      return;
    }
  }
  free_general(p, word);
}

static void free_general(void* p, uint32_t word) {
  // A free slot's tag (0x95) is no size word either: a slot freed twice goes
  // to the pool too, which stops, instead of being read as a block header.
  unsigned char tag = static_cast<unsigned char*>(p)[-4];
  if (tag == MEMMGR_SLOT_TAG || tag == POOL_SLOT_FREE) {
    pool_freemem(p);
    return;
  }
  char* data = static_cast<char*>(p);
  clump* owner;
  uint32_t size;
  size_t header;
  if (word & MEMMGR_LONG_HEADER_BIT) {
    header = sizeof(memmgr_long_header);
    owner = reinterpret_cast<memmgr_long_header*>(data - header)->owner;
    size = word & ~MEMMGR_LONG_HEADER_BIT;
  } else {
    header = sizeof(memmgr_short_header);
    owner = memmgr_g.main_clump;
    size = word;
  }
  if (__builtin_expect(memmgr_g.multithreading, 0) && owner->block_lock == nullptr && owner->owner_thread != 0 &&
      owner->owner_thread != thr_current_thread_id()) {
    memmgr_defer_free(owner, p);
    return;
  }
  char* area = data - header;
  size_t total = header + size;
  memmgr_lock(owner->block_lock);
  if (owner->debug_ops != nullptr) {
    uint32_t track_id = ((uint32_t*)p)[-2];
    if (track_id != 0) owner->debug_ops->release(owner, owner->debug_ops, track_id);
  }
  fill_released(area, total);
  memmgr_crt.free(area);
  owner->bytes_in_use = (int32_t)((uint32_t)owner->bytes_in_use - size);
  owner->bytes_with_headers = (int32_t)((uint32_t)owner->bytes_with_headers - (uint32_t)total);
  owner->block_count--;
  memmgr_unlock(owner->block_lock);
  memmgr_deferred* d = owner->deferred;
  if (d != nullptr && !d->draining && d->current != nullptr && d->current->count > 0)
    memmgr_drain_deferred_frees(owner);
}

extern "C" void memmgr_freemem_and_null(void** p) {
  if (p == nullptr) return;
  memmgr_freemem(*p);
  *p = nullptr;
}
