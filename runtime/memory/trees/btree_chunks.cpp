// The tree's node pool: chunks that double in size up to the largest chunk.
// Red-black trees give deleted nodes back to their chunk's free list; the
// plain form never gives a node back.
#include <stddef.h>

#include "runtime/memory/trees/btree_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

static inline int32_t& free_link(char* node) { return *reinterpret_cast<int32_t*>(node); }

extern "C" btree_node* btree_take_node(btree* tree) {
  const int32_t s = tree->node_size;
  const int32_t count = xar_count(&tree->chunks);
  if (s != (int32_t)sizeof(btree_node) && tree->reuse) {
    for (int32_t i = count - 1; i >= 0; i--) {
      btree_chunk* c = &tree->chunks[i];
      if (c->free_head < 0) continue;
      char* node = c->nodes + (size_t)c->free_head * s;
      c->free_head = free_link(node);
      return reinterpret_cast<btree_node*>(node);
    }
    tree->reuse = 0;
  }
  btree_chunk* last = &tree->chunks[count - 1];
  if (last->used < last->capacity) {
    char* node = last->nodes + (size_t)last->used * s;
    last->used++;
    return reinterpret_cast<btree_node*>(node);
  }
  int32_t capacity = last->capacity <= tree->largest_chunk / 2 ? last->capacity * 2 : tree->largest_chunk;
  char* nodes = static_cast<char*>(memmgr_getmem_in_clump(tree->owner_clump, (uint32_t)((size_t)capacity * s)));
  if (nodes == nullptr) return nullptr;
  btree_chunk* added = static_cast<btree_chunk*>(xar_extend(&tree->chunks, 1));
  if (added == nullptr) {
    memmgr_freemem(nodes);
    return nullptr;
  }
  added->capacity = capacity;
  added->used = 1;
  added->nodes = nodes;
  added->free_head = -1;
  return reinterpret_cast<btree_node*>(nodes);
}

// The chunk whose handed-out part holds the node on a node boundary, and
// the node's index there; null when none does.
static btree_chunk* owning_chunk(const btree* tree, const btree_node* node, int32_t* index) {
  const int32_t s = tree->node_size;
  const char* p = reinterpret_cast<const char*>(node);
  for (int32_t i = xar_count(&tree->chunks) - 1; i >= 0; i--) {
    btree_chunk* c = &tree->chunks[i];
    if (p < c->nodes || p >= c->nodes + (size_t)c->capacity * s) continue;
    size_t offset = (size_t)(p - c->nodes);
    if (offset % s != 0 || offset / s >= (size_t)c->used) return nullptr;
    *index = (int32_t)(offset / s);
    return c;
  }
  return nullptr;
}

extern "C" int32_t btree_owns_node(const btree* tree, const btree_node* node) {
  int32_t index;
  return owning_chunk(tree, node, &index) != nullptr;
}

extern "C" int32_t btree_release_node(btree* tree, btree_node* node) {
  int32_t index;
  btree_chunk* c = owning_chunk(tree, node, &index);
  if (c == nullptr) return 0;
  free_link(reinterpret_cast<char*>(node)) = c->free_head;
  c->free_head = index;
  tree->reuse = 1;
  return 1;
}
