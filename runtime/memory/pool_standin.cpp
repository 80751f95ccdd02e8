// Pools are made only by their own module, which is not part of this build
// yet; until it is, no size class has a pool and no block is a pool slot.
#include "runtime/memory/memmgr.h"
#include "runtime/memory/pool.h"

extern "C" pool* pool_create_in_clump(clump* owner, uint32_t slot_size, uint32_t page_data_bytes,
                                      uint32_t flags) {
  return nullptr;
}

extern "C" void* pool_getmem(pool* p) { return nullptr; }

extern "C" void* pool_getmem_static(pool* p, int32_t silent) { return nullptr; }

// A block tagged as a slot cannot come from a pool here: stop, as for any
// freed pointer that is no slot of a pool page.
extern "C" void pool_freemem(void* slot) { memmgr_break(); }
