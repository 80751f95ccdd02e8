// Plain insertion: an unbalanced descent to the first missing child. Equal
// data follow the duplicate mode.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/trees/btree_internal.h"

extern "C" int32_t insert_into_btree(btree* tree, btree_node** node, void* data, btree_compare_fn compare,
                                     int32_t mode) {
  if (tree == nullptr || node == nullptr || compare == nullptr) return 0;
  btree_node* parent = nullptr;
  btree_node** link = &tree->root;
  while (*link != nullptr) {
    parent = *link;
    int32_t order = compare(parent->data, data);
    if (order != 0) {
      link = btree_child_link(parent, order < 0);
    } else if (mode == BTREE_UNIQUE) {
      if (*node == nullptr) *node = parent;
      return 0;
    } else if (mode == BTREE_DUP_LEFT) {
      link = &parent->left;
    } else if (mode == BTREE_DUP_RIGHT) {
      link = &parent->right;
    } else {
      tk_console_printf("Illegal mode in insert_into_btree().\n");
      return 0;
    }
  }
  // The node is taken only now, so a refused insertion costs none.
  btree_node* added = *node;
  if (added == nullptr) {
    added = btree_take_node(tree);
    if (added == nullptr) return 0;
    *node = added;
  }
  added->parent = parent;
  added->left = nullptr;
  added->right = nullptr;
  added->data = data;
  *link = added;
  return 1;
}

extern "C" btree_node* btree_insert_node(btree* tree, void* data, btree_compare_fn compare, int32_t mode) {
  btree_node* node = nullptr;
  insert_into_btree(tree, &node, data, compare, mode);
  return node;
}
