// In-order stepping through a tree, both ways.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/trees/btree_internal.h"

// Steps in order without recursion or a stack: the neighbour is the nearest end of the subtree on
// the side being entered, or failing that an ancestor found through the parent links.
static btree_node* leftmost(btree_node* n) {
  while (n->left != nullptr) n = n->left;
  return n;
}

static btree_node* rightmost(btree_node* n) {
  while (n->right != nullptr) n = n->right;
  return n;
}

extern "C" btree_node* next_btree_node(btree* tree, btree_node* node, int32_t mode) {
  if (mode != BTREE_NEXT && mode != BTREE_PREVIOUS) {
    tk_console_printf("Unknown mode in next_btree_node()\n");
    return nullptr;
  }
  if (tree == nullptr) return nullptr;
  const bool forward = mode == BTREE_NEXT;
  if (node == nullptr) {
    if (tree->root == nullptr) return nullptr;
    return forward ? leftmost(tree->root) : rightmost(tree->root);
  }
  if (forward && node->right != nullptr) return leftmost(node->right);
  if (!forward && node->left != nullptr) return rightmost(node->left);
  // Climb while coming from the side we are stepping away from.
  btree_node* parent = node->parent;
  // With root 2 and children 1 and 3, a forward step from 1 stops at 2 at once; from 3 it climbs
  // past 2 to null, the end.
  while (parent != nullptr && node == (forward ? parent->right : parent->left)) {
    node = parent;
    parent = parent->parent;
  }
  return parent;
}
