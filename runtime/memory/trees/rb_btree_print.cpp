// Printing a red-black tree on its side: right subtree, node, left subtree,
// so the root stands at the left and each level is indented 3 more.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/trees/btree_internal.h"

static void print_subtree(btree_node* node, int32_t depth, btree_print_fn print) {
  // The depth of a red-black tree is logarithmic, so recursion is fine.
  if (node == nullptr) return;
  print_subtree(node->right, depth + 1, print);
  tk_console_printf("%*s [%c] ", (int)(3 * depth), " ", rb_colour(node) == RB_BTREE_BLACK ? 'B' : 'R');
  if (print != nullptr) print(node->data);
  tk_console_printf("\n");
  print_subtree(node->left, depth + 1, print);
}

extern "C" void print_rb_btree(btree* tree, btree_print_fn print) {
  if (tree == nullptr) return;
  rb_btree_check_form(tree, "print_rb_btree");
  print_subtree(tree->root, 0, print);
  tk_console_printf("\n\n");
}
