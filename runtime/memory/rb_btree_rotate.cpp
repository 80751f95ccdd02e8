// Rotations of the red-black tree, and the check that a tree's nodes have
// room for a colour.
#include "runtime/memory/btree_internal.h"
#include "runtime/memory/memmgr.h"

// Puts y in x's place under x's parent, or as the root.
static void replace_child(btree* tree, btree_node* x, btree_node* y) {
  btree_node* parent = x->parent;
  y->parent = parent;
  if (parent == nullptr)
    tree->root = y;
  else if (parent->left == x)
    parent->left = y;
  else
    parent->right = y;
}

extern "C" void rb_btree_rotate_left(btree* tree, btree_node* x) {
  btree_node* y = x->right;
  if (y == nullptr) return;
  x->right = y->left;
  if (y->left != nullptr) y->left->parent = x;
  replace_child(tree, x, y);
  y->left = x;
  x->parent = y;
}

extern "C" void rb_btree_rotate_right(btree* tree, btree_node* x) {
  btree_node* y = x->left;
  if (y == nullptr) return;
  x->left = y->right;
  if (y->right != nullptr) y->right->parent = x;
  replace_child(tree, x, y);
  y->right = x;
  x->parent = y;
}

extern "C" void rb_btree_check_form(const btree* tree, const char* name) {
  if (tree->node_size < (int32_t)sizeof(rb_btree_node))
    memmgr_fatal(name, "not a red-black tree");
}
