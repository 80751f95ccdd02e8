// Allocation: a pool slot when the clump has a pool for the size class,
// otherwise a C-runtime block with the clump's header in front.
#include <string.h>

#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

// Up to this many bytes the C runtime serves blocks from its per-thread
// cache through malloc but not through calloc, so small blocks are cleared
// here; larger ones come from calloc, which need not clear fresh pages.
#define MEMMGR_CLEAR_HERE 1024u

// The clump's pool for size class k, or null.
static inline pool* class_pool(const clump* c, uint32_t k) {
  if (k < c->pool_table_len) return c->pool_table[k];
  return nullptr;
}

static inline void* crt_block(clump* c, uint32_t size, int32_t quiet) {
  // Blocks of the main-thread clump carry the short header.
  const bool short_header = c == memmgr_g.main_clump;
  const size_t header = short_header ? sizeof(memmgr_short_header) : sizeof(memmgr_long_header);
  const size_t total = header + size;
  char* area;
  if (c->no_zero_fill) {
    area = static_cast<char*>(memmgr_crt.malloc(total));
  } else if (total <= MEMMGR_CLEAR_HERE) {
    area = static_cast<char*>(memmgr_crt.malloc(total));
    if (area != nullptr) memmgr_fill(area + header, 0, size);
  } else {
    area = static_cast<char*>(memmgr_crt.calloc(1, total));
  }
  if (area == nullptr) return quiet ? nullptr : memmgr_out_of_memory();
  char* data = area + header;
  uint32_t* size_word = (uint32_t*)data - 1;
  if (short_header) {
    *size_word = size;
  } else {
    reinterpret_cast<memmgr_long_header*>(area)->owner = c;
    *size_word = size | MEMMGR_LONG_HEADER_BIT;
  }
  uint32_t* track_id = size_word - 1;
  memmgr_lock(c->block_lock);
  *track_id = c->debug_ops != nullptr ? c->debug_ops->alloc(c, c->debug_ops, data, "-") : 0;
  // The counters are 32-bit; unsigned arithmetic keeps their wrap defined.
  c->bytes_in_use = (int32_t)((uint32_t)c->bytes_in_use + size);
  c->bytes_with_headers = (int32_t)((uint32_t)c->bytes_with_headers + (uint32_t)total);
  c->block_count++;
  memmgr_unlock(c->block_lock);
  return data;
}

// Size classes are registered on first use only when automatic
// registration is on (never in this system).
static void* auto_registered_slot(clump* c, uint32_t size) {
  memmgr_lock(c->pool_table_lock);
  memmgr_register_clump(c, (uint16_t)size);
  pool* p = class_pool(c, size / 8);
  memmgr_unlock(c->pool_table_lock);
  if (p != nullptr) {
    p->owner_thread = c->owner_thread;
    return pool_getmem(p);
  }
  if (memmgr_g.verbose) memmgr_break();
  return nullptr;
}

static inline clump* resolve_clump(clump* c) {
  if (c != nullptr) return c;
  // Acquire: another thread may have just published it (memmgr_init).
  c = __atomic_load_n(&memmgr_g.default_clump, __ATOMIC_ACQUIRE);
  if (c != nullptr) return c;
  memmgr_init();
  return __atomic_load_n(&memmgr_g.default_clump, __ATOMIC_ACQUIRE);
}

static inline void* getmem(clump* c, uint32_t n) {
  // No global clump: the start-up could not make it and has reported so.
  if (c == nullptr) return nullptr;
  uint32_t size = memmgr_round_size(n);
  if (size == 0) return memmgr_out_of_memory();
  pool* p = class_pool(c, size / 8);
  if (p != nullptr) return pool_getmem(p);
  if (size < 1024 && memmgr_g.auto_register && !c->pools_busy) {
    void* slot = auto_registered_slot(c, size);
    if (slot != nullptr) return slot;
  }
  return crt_block(c, size, 0);
}

// The common request in one straight line: a block with the long header
// from a clump with no pool for the class, zero fill on and no hooks, while
// neither locks nor automatic registration are in use. It does what
// crt_block does for such a clump, without the tests that cannot apply.
static inline bool quick_clump(const clump* c, uint32_t size) {
  return size / 8 >= c->pool_table_len && c->debug_ops == nullptr && c != memmgr_g.main_clump &&
         (c->no_zero_fill | memmgr_g.multithreading | memmgr_g.auto_register) == 0;
}

static inline void* quick_block(clump* c, uint32_t size) {
  const size_t total = size + sizeof(memmgr_long_header);
  memmgr_long_header* h;
  if (total <= MEMMGR_CLEAR_HERE) {
    h = static_cast<memmgr_long_header*>(memmgr_crt.malloc(total));
    if (h == nullptr) return memmgr_out_of_memory();
    memmgr_fill(h + 1, 0, size);
  } else {
    h = static_cast<memmgr_long_header*>(memmgr_crt.calloc(1, total));
    if (h == nullptr) return memmgr_out_of_memory();
  }
  h->owner = c;
  h->track_id = 0;
  h->size_word = size | MEMMGR_LONG_HEADER_BIT;
  c->bytes_in_use = (int32_t)((uint32_t)c->bytes_in_use + size);
  c->bytes_with_headers = (int32_t)((uint32_t)c->bytes_with_headers + (uint32_t)total);
  c->block_count++;
  return h + 1;
}

__attribute__((noinline)) static void* getmem_general(clump* c, uint32_t n) {
  if (n == 0) return nullptr;
  return getmem(resolve_clump(c), n);
}

// Sizes from 1 to MEMMGR_MAX_BLOCK: n - 1 wraps for 0, and the rounding
// cannot overflow.
#define MEMMGR_QUICK_SIZE(n) ((n)-1u < MEMMGR_MAX_BLOCK)

extern "C" void* memmgr_getmem_in_clump(clump* c, uint32_t n) {
  uint32_t size = (n + 7u) & ~7u;
  if (MEMMGR_QUICK_SIZE(n) && c != nullptr && quick_clump(c, size)) return quick_block(c, size);
  return getmem_general(c, n);
}

extern "C" void* memmgr_getmem(uint32_t n) {
  clump* c = __atomic_load_n(&memmgr_g.default_clump, __ATOMIC_ACQUIRE);
  uint32_t size = (n + 7u) & ~7u;
  if (MEMMGR_QUICK_SIZE(n) && c != nullptr && quick_clump(c, size)) return quick_block(c, size);
  return getmem_general(nullptr, n);
}

extern "C" void* memmgr_getmem_internal(clump* c, int32_t n) {
  c = resolve_clump(c);
  memmgr_debug_ops* ops = c != nullptr ? c->debug_ops : nullptr;
  if (ops != nullptr && ops->pause != nullptr) ops->pause(c, ops, 1);
  // A negative size cannot be had; it takes the out-of-memory path.
  void* data = n < 0 ? memmgr_out_of_memory() : memmgr_getmem_in_clump(c, (uint32_t)n);
  if (ops != nullptr && ops->pause != nullptr) ops->pause(c, ops, 0);
  return data;
}

extern "C" void* memmgr_getmem_static(uint32_t n) {
  if (n == 0) return nullptr;
  clump* c = resolve_clump(nullptr);
  uint32_t size = memmgr_round_size(n);
  if (c == nullptr || size == 0) return nullptr;
  pool* p = class_pool(c, size / 8);
  if (p != nullptr) return pool_getmem_static(p, 1);
  return crt_block(c, size, 1);
}
