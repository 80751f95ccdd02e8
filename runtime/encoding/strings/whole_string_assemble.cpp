// Joins the chunks of an allocating member's pool into its result, for
// byte and 16-bit pools.
#include <string.h>

#include "runtime/encoding/strings/whole_string_walk_internal.h"

namespace btk_walk {
namespace {

// Builds one terminated block from a pool whose chunks double in size, the ones before the current
// chunk being full. The tail is put in its final place first, the full chunks are copied in front
// of it, and the pool is released whether or not the block could be had; the caller gets null if
// not.
template <typename Dst, class Pool>
Dst* join(Pool* pool, Dst* cursor) {
  const int32_t k = pool->current;
  Dst* const current = pool->chunks[k];
  const int64_t used = cursor - current;
  const int64_t total = pool_length(pool, cursor);
  Dst* block = nullptr;
  // The full chunks hold (2^k - 1) * BTK_POOL_FIRST elements, so with used below BTK_POOL_FIRST
  // the result fits the current chunk: for k = 2, total + 1 is at most 3 + 1 = 4 first sizes, the
  // chunk's own size.
  if (k > 0 && used < BTK_POOL_FIRST) {
    // Mostly empty last chunk: shrink it into the result.
    block = static_cast<Dst*>(memmgr_realloc(current, static_cast<size_t>(total + 1) * sizeof(Dst)));
    if (block != nullptr) {
      // The tail must leave the front before the loop below copies chunk 0 over it.
      memmove(block + total - used, block, static_cast<size_t>(used) * sizeof(Dst));
      // The chunk has become the result; clearing the entry keeps the code below from freeing it.
      pool->chunks[k] = nullptr;
    }
  } else {
    block = static_cast<Dst*>(memmgr_malloc(static_cast<size_t>(total + 1) * sizeof(Dst)));
    if (block != nullptr) memcpy(block + total - used, current, static_cast<size_t>(used) * sizeof(Dst));
  }
  if (block != nullptr) {
    int64_t offset = 0;
    for (int32_t i = 0; i < k; ++i) {
      const int64_t size = int64_t{BTK_POOL_FIRST} << i;
      memcpy(block + offset, pool->chunks[i], static_cast<size_t>(size) * sizeof(Dst));
      offset += size;
    }
    block[total] = 0;
  }
  pool_release(pool);
  // Reached with the chunk still set after the malloc branch or a failed realloc. For k == 0
  // nothing is freed here.
  if (k > 0 && pool->chunks[k] != nullptr) {
    memmgr_free(pool->chunks[k]);
    pool->chunks[k] = nullptr;
  }
  return block;
}

}  // namespace

char* assemble(btk_out_pool* pool, char* cursor) { return join(pool, cursor); }
char16_t* assemble(btk_out_pool_units* pool, char16_t* cursor) { return join(pool, cursor); }

}  // namespace btk_walk
