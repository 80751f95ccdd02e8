// Resize: in place through the C runtime's realloc when the block is a plain
// block of its clump, otherwise through a new block and a copy.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// A new block takes over the old one's bytes; the old one is freed. On
// failure the old block stays as it was.
static void* move_to_new_block(void* p, uint32_t old_size, uint32_t new_size, clump* owner, bool cross_thread) {
  clump* target = cross_thread ? memmgr_g.default_clump : owner;
  void* q = memmgr_getmem_internal(target, (int32_t)new_size);
  if (q == nullptr) return nullptr;
  uint32_t keep = old_size < new_size ? old_size : new_size;
  memcpy(q, p, keep);
  memset(static_cast<char*>(q) + keep, 0, memmgr_block_size(q) - keep);
  memmgr_debug_ops* ops = owner->debug_ops;
  if (ops != nullptr && target == owner) {
    // The tracker follows the data: the new block keeps the old id. Blocks
    // and pool slots alike keep the id 8 bytes before their data.
    uint32_t* old_id = (uint32_t*)p - 2;
    uint32_t* new_id = (uint32_t*)q - 2;
    uint32_t t = *old_id;
    *old_id = *new_id;
    *new_id = t;
    ops->realloc(owner, ops, new_id, q, "-");
  }
  memmgr_freemem(p);
  return q;
}

extern "C" void* memmgr_regetmem(void* p, uint32_t n) {
  if (n == 0) {
    memmgr_freemem(p);
    return nullptr;
  }
  if (p == nullptr) return memmgr_getmem(n);
  uint32_t size = memmgr_round_size(n);
  if (size == 0) return memmgr_out_of_memory();
  uint32_t old_size = (uint32_t)memmgr_block_size(p);
  if (size == old_size) return p;
  clump* owner = memmgr_clump_owner(p);
  bool cross_thread = memmgr_g.multithreading && owner->block_lock == nullptr && owner->owner_thread != 0 &&
                      owner->owner_thread != thr_current_thread_id();
  bool has_pool =
      size / 8 < owner->pool_table_len && owner->pool_table != nullptr && owner->pool_table[size / 8] != nullptr;
  if (memmgr_is_slot(p) || cross_thread || has_pool) return move_to_new_block(p, old_size, size, owner, cross_thread);

  bool long_header = (memmgr_size_word(p) & MEMMGR_LONG_HEADER_BIT) != 0;
  size_t header = long_header ? sizeof(memmgr_long_header) : sizeof(memmgr_short_header);
  char* area = static_cast<char*>(memmgr_crt.realloc(static_cast<char*>(p) - header, header + size));
  if (area == nullptr) return memmgr_out_of_memory();
  char* data = area + header;
  uint32_t* size_word = (uint32_t*)data - 1;
  if (long_header) {
    reinterpret_cast<memmgr_long_header*>(area)->owner = owner;
    *size_word = size | MEMMGR_LONG_HEADER_BIT;
  } else {
    *size_word = size;
  }
  memmgr_lock(owner->block_lock);
  if (owner->debug_ops != nullptr) owner->debug_ops->realloc(owner, owner->debug_ops, size_word - 1, data, "-");
  if (size > old_size) memset(data + old_size, 0, size - old_size);
  uint32_t delta = size - old_size;  // wraps for a shrink, as the counters do
  owner->bytes_in_use = (int32_t)((uint32_t)owner->bytes_in_use + delta);
  owner->bytes_with_headers = (int32_t)((uint32_t)owner->bytes_with_headers + delta);
  memmgr_unlock(owner->block_lock);
  return data;
}
