// What a block's header tells: its usable size and its owning clump.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// Tells a block's layout from the bytes in front of its data: slots answer through their page's
// pool, other blocks through their header.
extern "C" int32_t memmgr_block_size(const void* p) {
  if (p == nullptr) return 0;
  if (memmgr_is_slot(p)) return (int32_t)pool_page_of_slot(p)->owner->slot_size;
  // A size word of 26 is a long header with 24 usable bytes.
  return (int32_t)(memmgr_size_word(p) & ~MEMMGR_LONG_HEADER_BIT);
}

extern "C" clump* memmgr_clump_owner(const void* p) {
  if (p == nullptr) return nullptr;
  if (memmgr_is_slot(p)) return pool_page_of_slot(p)->owner->owner_clump;
  if (memmgr_size_word(p) & MEMMGR_LONG_HEADER_BIT) return reinterpret_cast<const memmgr_long_header*>(p)[-1].owner;
  return memmgr_g.main_clump;
}
