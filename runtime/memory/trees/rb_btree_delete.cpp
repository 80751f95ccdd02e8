// Red-black deletion. A node with two children takes its successor's data
// and the successor's node is removed instead; a missing child is stood in
// for by a black placeholder while the tree is rebalanced.
#include "runtime/memory/trees/btree_internal.h"

// One step from x, which carries an extra black and is its parent's Near
// child (so its sibling exists): when the sibling's children are both black
// the extra black moves up to the parent, which is returned; otherwise
// rotations settle it and the root is returned, which ends the loop.
template <btree_link Near, btree_link Far>
static btree_node* delete_fixup_step(btree* tree, btree_node* parent) {
  btree_node* w = parent->*Far;
  if (rb_is_red(w)) {
    rb_colour(w) = RB_BTREE_BLACK;
    rb_colour(parent) = RB_BTREE_RED;
    rb_rotate<Near, Far>(tree, parent);
    w = parent->*Far;
  }
  if (!rb_is_red(w->left) && !rb_is_red(w->right)) {
    rb_colour(w) = RB_BTREE_RED;
    return parent;
  }
  if (!rb_is_red(w->*Far)) {
    rb_colour(w->*Near) = RB_BTREE_BLACK;
    rb_colour(w) = RB_BTREE_RED;
    rb_rotate<Far, Near>(tree, w);
    w = parent->*Far;
  }
  rb_colour(w) = rb_colour(parent);
  rb_colour(parent) = RB_BTREE_BLACK;
  if (w->*Far != nullptr) rb_colour(w->*Far) = RB_BTREE_BLACK;
  rb_rotate<Near, Far>(tree, parent);
  return tree->root;
}

static void delete_fixup(btree* tree, btree_node* x) {
  while (x != tree->root && !rb_is_red(x)) {
    btree_node* parent = x->parent;
    if (x == parent->left)
      x = delete_fixup_step<&btree_node::left, &btree_node::right>(tree, parent);
    else
      x = delete_fixup_step<&btree_node::right, &btree_node::left>(tree, parent);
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
