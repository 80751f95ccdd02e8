// Rotations of the red-black tree, and the check that a tree's nodes have
// room for a colour.
#include "runtime/memory/trees/btree_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" void rb_btree_rotate_left(btree* tree, btree_node* x) {
  rb_rotate<&btree_node::left, &btree_node::right>(tree, x);
}

extern "C" void rb_btree_rotate_right(btree* tree, btree_node* x) {
  rb_rotate<&btree_node::right, &btree_node::left>(tree, x);
}

extern "C" void rb_btree_check_form(const btree* tree, const char* name) {
  if (tree->node_size < (int32_t)sizeof(rb_btree_node)) memmgr_fatal(name, "not a red-black tree");
}
