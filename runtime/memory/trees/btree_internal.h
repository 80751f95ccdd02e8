// Node chunks and red-black helpers shared by the tree operations. Not for
// use outside runtime/memory.
// Internal to runtime/memory; other folders include runtime/memory/trees/btree.h.
#pragma once
#include <stddef.h>

#include "runtime/memory/trees/btree.h"

extern "C" {

// A node from the tree's chunks (content undefined); null without memory.
btree_node* btree_take_node(btree* tree);
// Gives a node back to its chunk's free list; 0 when no chunk owns it.
int32_t btree_release_node(btree* tree, btree_node* node);
// 1 when the node lies in a chunk's handed-out part on a node boundary.
int32_t btree_owns_node(const btree* tree, const btree_node* node);

// Rotations; a node without the needed child is left as it is.
void rb_btree_rotate_left(btree* tree, btree_node* x);
void rb_btree_rotate_right(btree* tree, btree_node* x);

// Stops the process when the tree's nodes have no room for a colour.
void rb_btree_check_form(const btree* tree, const char* name);

}  // extern "C"

// The link to the left (0) or right (1) child, picked by address instead
// of a jump: random keys would mispredict such a jump at every level of a
// descent.
static inline btree_node** btree_child_link(btree_node* node, bool right) {
  static_assert(offsetof(btree_node, right) == offsetof(btree_node, left) + sizeof(btree_node*),
                "the children are neighbours");
  char* base = reinterpret_cast<char*>(node) + offsetof(btree_node, left);
  return reinterpret_cast<btree_node**>(base + (right ? sizeof(btree_node*) : 0));
}

static inline btree_node* btree_child(btree_node* node, bool right) { return *btree_child_link(node, right); }

static inline int32_t& rb_colour(btree_node* node) { return reinterpret_cast<rb_btree_node*>(node)->colour; }

// Missing nodes count as black.
static inline bool rb_is_red(btree_node* node) { return node != nullptr && rb_colour(node) == RB_BTREE_RED; }

// The red-black operations come in two mirror images. A side names a node's
// child links as Near, the side an operation starts from, and Far.
using btree_link = btree_node* btree_node::*;

// Puts y in x's place under x's parent, or as the root.
static inline void btree_replace_child(btree* tree, btree_node* x, btree_node* y) {
  btree_node* parent = x->parent;
  y->parent = parent;
  if (parent == nullptr)
    tree->root = y;
  else if (parent->left == x)
    parent->left = y;
  else
    parent->right = y;
}

// Rotates x down toward Near: its Far child takes its place. A node without
// a Far child is left as it is. <left, right> is the left rotation.
template <btree_link Near, btree_link Far>
inline void rb_rotate(btree* tree, btree_node* x) {
  btree_node* y = x->*Far;
  if (y == nullptr) return;
  x->*Far = y->*Near;
  if (y->*Near != nullptr) (y->*Near)->parent = x;
  btree_replace_child(tree, x, y);
  y->*Near = x;
  x->parent = y;
}
