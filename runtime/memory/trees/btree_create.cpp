// Tree creation and release: the header, the chunk array with its first
// chunk, all in the clump given at creation.
#include "runtime/memory/trees/btree_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

// Chunk records are few (a doubling series), so the array grows slowly.
#define BTREE_CHUNK_STEP 4

extern "C" btree* create_btree_ex(int32_t n, int32_t largest_chunk, int32_t node_size, clump* owner) {
  // A node holds four pointers; a chunk must fit one memory-manager block.
  if (node_size < (int32_t)sizeof(btree_node) || node_size % 8 != 0 || largest_chunk < 1 ||
      (uint64_t)largest_chunk * (uint64_t)node_size > MEMMGR_MAX_BLOCK)
    memmgr_fatal("create_btree_ex", "invalid request");
  if (n <= 0) n = BTREE_DEFAULT_CHUNK;
  if (n > largest_chunk) n = largest_chunk;
  btree* tree = static_cast<btree*>(memmgr_getmem_in_clump(owner, sizeof(btree)));
  if (tree == nullptr) return nullptr;
  tree->root = nullptr;
  tree->reuse = 0;
  tree->node_size = node_size;
  tree->largest_chunk = largest_chunk;
  tree->owner_clump = owner;
  tree->chunks = static_cast<btree_chunk*>(xar_alloc(owner, 1, (int32_t)sizeof(btree_chunk), BTREE_CHUNK_STEP));
  char* nodes = static_cast<char*>(memmgr_getmem_in_clump(owner, (uint32_t)(n * node_size)));
  if (tree->chunks == nullptr || nodes == nullptr) {
    xar_free(&tree->chunks);
    memmgr_freemem(nodes);
    memmgr_freemem(tree);
    return nullptr;
  }
  tree->chunks[0].capacity = n;
  tree->chunks[0].used = 0;
  tree->chunks[0].nodes = nodes;
  tree->chunks[0].free_head = -1;
  return tree;
}

extern "C" btree* create_btree(int32_t n) {
  return create_btree_ex(n, BTREE_LARGEST_CHUNK, (int32_t)sizeof(btree_node), nullptr);
}

extern "C" btree* create_rb_btree(int32_t n) {
  return create_btree_ex(n, RB_BTREE_LARGEST_CHUNK, (int32_t)sizeof(rb_btree_node), nullptr);
}

extern "C" void free_btree(btree** tree) {
  if (tree == nullptr || *tree == nullptr) return;
  btree* t = *tree;
  int32_t count = xar_count(&t->chunks);
  for (int32_t i = 0; i < count; i++) memmgr_freemem(t->chunks[i].nodes);
  xar_free(&t->chunks);
  memmgr_freemem(t);
  *tree = nullptr;
}

extern "C" void free_rb_btree(btree** tree) { free_btree(tree); }
