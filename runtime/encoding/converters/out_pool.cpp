// Growth and release of the output pools.
#include "runtime/encoding/converters/out_pool.h"

#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace {

// Runs the byte pool and the unit pool through one set of templates. Chunk 0 is the array inside
// the record, so a record must not be copied or moved once it is set up. Writers move on chunk by
// chunk, and release comes last, leaving the current chunk to the caller.
template <typename Pool>
void init(Pool* pool) {
  pool->chunks[0] = pool->first;
  for (int32_t i = 1; i < BTK_POOL_CHUNKS; ++i) pool->chunks[i] = nullptr;
  pool->current = 0;
  pool->last = 0;
  pool->chunk_size = BTK_POOL_FIRST;
}

template <typename Pool, typename Char>
Char* next(Pool* pool) {
  // The sixteenth chunk is the last one; there is no entry to move on to.
  if (pool->current + 1 >= BTK_POOL_CHUNKS) return nullptr;
  ++pool->current;
  // The size follows from the index, 512 shifted left by current (4096 at index 3), which is why a
  // chunk left from an earlier pass fits as it is.
  pool->chunk_size *= 2;
  Char* chunk = pool->chunks[pool->current];
  if (chunk != nullptr) return chunk;
  chunk = static_cast<Char*>(memmgr_malloc(static_cast<size_t>(pool->chunk_size) * sizeof(Char)));
  pool->chunks[pool->current] = chunk;
  if (pool->current + 1 < BTK_POOL_CHUNKS) pool->chunks[pool->current + 1] = nullptr;
  // Rises only with a new allocation, so release can still find chunks beyond current.
  pool->last = pool->current;
  return chunk;
}

// With current at 2 and the cursor 100 elements in, 100 + (2048 - 512) gives 1636.
template <typename Pool, typename Char>
int64_t length(const Pool* pool, const Char* cursor) {
  // Chunks 0 to k - 1 hold 512 * (2^k - 1) elements.
  return (cursor - pool->chunks[pool->current]) + (pool->chunk_size - BTK_POOL_FIRST);
}

template <typename Pool>
void release(Pool* pool) {
  for (int32_t i = pool->last; i > pool->current; --i) {
    memmgr_free(pool->chunks[i]);
    pool->chunks[i] = nullptr;
  }
  // Stops at 1 because chunk 0 was never allocated.
  for (int32_t i = pool->current - 1; i >= 1; --i) {
    memmgr_free(pool->chunks[i]);
    pool->chunks[i] = nullptr;
  }
}

}  // namespace

extern "C" void btk_out_pool_init(btk_out_pool* pool) { init(pool); }
extern "C" void btk_out_pool_init_units(btk_out_pool_units* pool) { init(pool); }

extern "C" char* btk_out_pool_next(btk_out_pool* pool) { return next<btk_out_pool, char>(pool); }
extern "C" char16_t* btk_out_pool_next_units(btk_out_pool_units* pool) {
  return next<btk_out_pool_units, char16_t>(pool);
}

extern "C" int64_t btk_out_pool_length(const btk_out_pool* pool, const char* cursor) { return length(pool, cursor); }
extern "C" int64_t btk_out_pool_length_units(const btk_out_pool_units* pool, const char16_t* cursor) {
  return length(pool, cursor);
}

extern "C" void btk_out_pool_release(btk_out_pool* pool) { release(pool); }
extern "C" void btk_out_pool_release_units(btk_out_pool_units* pool) { release(pool); }
