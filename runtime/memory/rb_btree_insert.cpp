// Red-black insertion: a plain insertion that refuses equal data, then the
// textbook recolouring and rotations upwards from the new red node.
#include "runtime/memory/btree_internal.h"

// Inserts data into a red-black tree and restores its colour rules. insert_into_rb_btree links a
// new red node, and insert_fixup then climbs from it while a red node has a red parent, either
// recolouring and moving up two levels or rotating, which ends the climb.
static void insert_fixup(btree* tree, btree_node* x) {
  while (x != tree->root && rb_is_red(x->parent)) {
    btree_node* parent = x->parent;
    // A red parent is never the root, so the grandparent exists.
    btree_node* grand = parent->parent;
    if (parent == grand->left) {
      btree_node* uncle = grand->right;
      if (rb_is_red(uncle)) {
        rb_colour(parent) = RB_BTREE_BLACK;
        rb_colour(uncle) = RB_BTREE_BLACK;
        rb_colour(grand) = RB_BTREE_RED;
        x = grand;
        continue;
      }
      // An inner grandchild is first rotated to the outside, so that the single rotation at the
      // grandparent can balance the tree. x steps down to the old parent, and parent must be
      // reloaded because the rotation put the new node there.
      if (x == parent->right) {
        x = parent;
        rb_btree_rotate_left(tree, x);
        parent = x->parent;
      }
      rb_colour(parent) = RB_BTREE_BLACK;
      rb_colour(grand) = RB_BTREE_RED;
      rb_btree_rotate_right(tree, grand);
    } else {
      btree_node* uncle = grand->left;
      if (rb_is_red(uncle)) {
        rb_colour(parent) = RB_BTREE_BLACK;
        rb_colour(uncle) = RB_BTREE_BLACK;
        rb_colour(grand) = RB_BTREE_RED;
        x = grand;
        continue;
      }
      if (x == parent->left) {
        x = parent;
        rb_btree_rotate_right(tree, x);
        parent = x->parent;
      }
      rb_colour(parent) = RB_BTREE_BLACK;
      rb_colour(grand) = RB_BTREE_RED;
      rb_btree_rotate_left(tree, grand);
    }
  }
  // Recolouring may have turned the root red; blackening it adds one black node to every path
  // alike.
  rb_colour(tree->root) = RB_BTREE_BLACK;
}

extern "C" btree_node* insert_into_rb_btree(btree* tree, void* data, btree_compare_fn compare) {
  if (tree == nullptr || compare == nullptr) return nullptr;
  rb_btree_check_form(tree, "insert_into_rb_btree");
  btree_node* node = btree_take_node(tree);
  if (node == nullptr) return nullptr;
  node->data = data;
  btree_node* placed = node;
  // A refused insertion leaves the node unlinked, so it goes back to the tree's store.
  if (!insert_into_btree(tree, &placed, data, compare, BTREE_UNIQUE)) {
    btree_release_node(tree, node);
    return nullptr;
  }
  // A red node leaves the black count of every path unchanged, so only a red parent can need
  // repair.
  rb_colour(node) = RB_BTREE_RED;
  insert_fixup(tree, node);
  return node;
}
