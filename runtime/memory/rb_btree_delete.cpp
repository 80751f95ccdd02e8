// Red-black deletion. A node with two children takes its successor's data
// and the successor's node is removed instead; a missing child is stood in
// for by a black placeholder while the tree is rebalanced.
#include "runtime/memory/btree_internal.h"

static void delete_fixup(btree* tree, btree_node* x) {
  while (x != tree->root && !rb_is_red(x)) {
    btree_node* parent = x->parent;
    if (x == parent->left) {
      // x carries an extra black, so its sibling exists.
      btree_node* w = parent->right;
      if (rb_is_red(w)) {
        rb_colour(w) = RB_BTREE_BLACK;
        rb_colour(parent) = RB_BTREE_RED;
        rb_btree_rotate_left(tree, parent);
        w = parent->right;
      }
      if (!rb_is_red(w->left) && !rb_is_red(w->right)) {
        rb_colour(w) = RB_BTREE_RED;
        x = parent;
        continue;
      }
      if (!rb_is_red(w->right)) {
        rb_colour(w->left) = RB_BTREE_BLACK;
        rb_colour(w) = RB_BTREE_RED;
        rb_btree_rotate_right(tree, w);
        w = parent->right;
      }
      rb_colour(w) = rb_colour(parent);
      rb_colour(parent) = RB_BTREE_BLACK;
      if (w->right != nullptr) rb_colour(w->right) = RB_BTREE_BLACK;
      rb_btree_rotate_left(tree, parent);
    } else {
      btree_node* w = parent->left;
      if (rb_is_red(w)) {
        rb_colour(w) = RB_BTREE_BLACK;
        rb_colour(parent) = RB_BTREE_RED;
        rb_btree_rotate_right(tree, parent);
        w = parent->left;
      }
      if (!rb_is_red(w->left) && !rb_is_red(w->right)) {
        rb_colour(w) = RB_BTREE_RED;
        x = parent;
        continue;
      }
      if (!rb_is_red(w->left)) {
        rb_colour(w->right) = RB_BTREE_BLACK;
        rb_colour(w) = RB_BTREE_RED;
        rb_btree_rotate_left(tree, w);
        w = parent->left;
      }
      rb_colour(w) = rb_colour(parent);
      rb_colour(parent) = RB_BTREE_BLACK;
      if (w->left != nullptr) rb_colour(w->left) = RB_BTREE_BLACK;
      rb_btree_rotate_right(tree, parent);
    }
    x = tree->root;
  }
  rb_colour(x) = RB_BTREE_BLACK;
}

// A node of the tree: in a chunk's handed-out part and linked from its
// parent (or the root). Catches foreign pointers and nodes deleted before.
static bool in_tree(const btree* tree, btree_node* node) {
  if (!btree_owns_node(tree, node)) return false;
  btree_node* parent = node->parent;
  if (parent == nullptr) return tree->root == node;
  return btree_owns_node(tree, parent) && (parent->left == node || parent->right == node);
}

extern "C" int32_t delete_rb_btree_node(btree* tree, btree_node* z) {
  if (tree == nullptr || z == nullptr) return 0;
  rb_btree_check_form(tree, "delete_rb_btree_node");
  if (!in_tree(tree, z)) return 0;
  btree_node* y = z;
  if (z->left != nullptr && z->right != nullptr) {
    y = z->right;
    while (y->left != nullptr) y = y->left;
  }
  btree_node* x = y->left != nullptr ? y->left : y->right;
  rb_btree_node placeholder = {};
  if (x == nullptr) {
    x = &placeholder.link;
    placeholder.colour = RB_BTREE_BLACK;
  }
  x->parent = y->parent;
  if (y->parent == nullptr)
    tree->root = x;
  else if (y == y->parent->left)
    y->parent->left = x;
  else
    y->parent->right = x;
  if (y != z) z->data = y->data;
  if (rb_colour(y) == RB_BTREE_BLACK) delete_fixup(tree, x);
  if (x == &placeholder.link) {
    btree_node* parent = placeholder.link.parent;
    if (parent == nullptr)
      tree->root = nullptr;
    else if (parent->left == x)
      parent->left = nullptr;
    else
      parent->right = nullptr;
  }
  btree_release_node(tree, y);
  return 1;
}

extern "C" int32_t delete_rb_btree_key(btree* tree, const void* key, btree_compare_fn compare) {
  if (tree == nullptr || compare == nullptr) return 0;
  btree_node* node = find_btree_node(tree, key, compare);
  return node != nullptr && delete_rb_btree_node(tree, node);
}
