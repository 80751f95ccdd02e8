// Red-black insertion: a plain insertion that refuses equal data, then the
// textbook recolouring and rotations upwards from the new red node.
#include "runtime/memory/trees/btree_internal.h"

// One step up from the red node x under a red parent that is its
// grandparent's Near child: recolouring when the uncle is red (the step goes
// on from the grandparent), else one or two rotations that end the climb.
template <btree_link Near, btree_link Far>
static btree_node* insert_fixup_step(btree* tree, btree_node* x, btree_node* parent, btree_node* grand) {
  btree_node* uncle = grand->*Far;
  if (rb_is_red(uncle)) {
    rb_colour(parent) = RB_BTREE_BLACK;
    rb_colour(uncle) = RB_BTREE_BLACK;
    rb_colour(grand) = RB_BTREE_RED;
    return grand;
  }
  if (x == parent->*Far) {
    x = parent;
    rb_rotate<Near, Far>(tree, x);
    parent = x->parent;
  }
  rb_colour(parent) = RB_BTREE_BLACK;
  rb_colour(grand) = RB_BTREE_RED;
  rb_rotate<Far, Near>(tree, grand);
  return x;
}

static void insert_fixup(btree* tree, btree_node* x) {
  while (x != tree->root && rb_is_red(x->parent)) {
    btree_node* parent = x->parent;
    // A red parent is never the root, so the grandparent exists.
    btree_node* grand = parent->parent;
    if (parent == grand->left)
      x = insert_fixup_step<&btree_node::left, &btree_node::right>(tree, x, parent, grand);
    else
      x = insert_fixup_step<&btree_node::right, &btree_node::left>(tree, x, parent, grand);
  }
  rb_colour(tree->root) = RB_BTREE_BLACK;
}

extern "C" btree_node* insert_into_rb_btree(btree* tree, void* data, btree_compare_fn compare) {
  if (tree == nullptr || compare == nullptr) return nullptr;
  rb_btree_check_form(tree, "insert_into_rb_btree");
  btree_node* node = btree_take_node(tree);
  if (node == nullptr) return nullptr;
  node->data = data;
  btree_node* placed = node;
  if (!insert_into_btree(tree, &placed, data, compare, BTREE_UNIQUE)) {
    btree_release_node(tree, node);
    return nullptr;
  }
  rb_colour(node) = RB_BTREE_RED;
  insert_fixup(tree, node);
  return node;
}
