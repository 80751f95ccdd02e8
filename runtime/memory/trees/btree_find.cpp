// Lookups: the exact node for a key, or the nearest nodes on either side.
#include "runtime/memory/trees/btree_internal.h"

extern "C" btree_node* find_btree_node(btree* tree, const void* key, btree_compare_fn compare) {
  if (tree == nullptr || compare == nullptr) return nullptr;
  btree_node* n = tree->root;
  while (n != nullptr) {
    int32_t order = compare(key, n->data);
    if (order == 0) return n;
    n = btree_child(n, order > 0);
  }
  return nullptr;
}

extern "C" int32_t find_btree_node_near(btree* tree, const void* key, btree_compare_fn compare, btree_node** node,
                                        btree_node** lower, btree_node** higher) {
  btree_node* found = nullptr;
  btree_node* below = nullptr;  // the last node the descent left to the right
  btree_node* above = nullptr;  // the last node the descent left to the left
  btree_node* n = tree != nullptr && compare != nullptr ? tree->root : nullptr;
  while (n != nullptr) {
    int32_t order = compare(key, n->data);
    if (order == 0) {
      found = n;
      break;
    }
    if (order < 0) {
      above = n;
      n = n->left;
    } else {
      below = n;
      n = n->right;
    }
  }
  if (found != nullptr) {
    // The found node's neighbours may lie in its own subtrees.
    below = next_btree_node(tree, found, BTREE_PREVIOUS);
    above = next_btree_node(tree, found, BTREE_NEXT);
  }
  if (node != nullptr) *node = found;
  if (lower != nullptr) *lower = below;
  if (higher != nullptr) *higher = above;
  return found != nullptr;
}
