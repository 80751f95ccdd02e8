// Ordered trees of user pointers. The tree never owns the data: each node
// holds one pointer and the caller passes the compare function on every
// call. Nodes come from chunks owned by the tree, so a tree of thousands of
// entries costs a few allocations.
//
// The plain form is an unbalanced binary search tree with 32-byte nodes and
// three duplicate modes; the red-black form has 40-byte nodes, balances
// itself, refuses duplicates and can delete.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr_clump.h"

struct btree_node {
  btree_node* parent;
  btree_node* left;
  btree_node* right;
  void* data;
};
static_assert(sizeof(btree_node) == 32, "plain tree nodes are 32 bytes");

#define RB_BTREE_RED 0
#define RB_BTREE_BLACK 1

struct rb_btree_node {
  btree_node link;
  int32_t colour;
};
static_assert(sizeof(rb_btree_node) == 40, "red-black tree nodes are 40 bytes");

// One chunk of nodes: nodes are handed out from the top of the block, and
// given-back nodes wait on a free list (index of the next in their first 4
// bytes, -1 ends it).
struct btree_chunk {
  int32_t capacity;
  int32_t used;
  char* nodes;
  int32_t free_head;
};

struct btree {
  btree_node* root;
  btree_chunk* chunks;  // xarray
  int32_t reuse;        // a node went back to a free list
  int32_t node_size;
  int32_t largest_chunk;
  clump* owner_clump;  // null: the global clump
};

// Duplicate modes of insert_into_btree.
#define BTREE_UNIQUE 0     // an equal data is not inserted
#define BTREE_DUP_LEFT 1   // an equal data goes to the left
#define BTREE_DUP_RIGHT 2  // an equal data goes to the right

// Directions of next_btree_node.
#define BTREE_NEXT 0
#define BTREE_PREVIOUS 1

#define BTREE_DEFAULT_CHUNK 512
#define BTREE_LARGEST_CHUNK 4096
#define RB_BTREE_LARGEST_CHUNK 3276

#ifdef __cplusplus
extern "C" {
#endif

// Negative when a comes first, 0 when equal, positive otherwise.
typedef int32_t (*btree_compare_fn)(const void* a, const void* b);
typedef void (*btree_print_fn)(const void* data);

// Plain form; the first chunk holds n nodes (0: 512), later chunks double up
// to 4096 nodes.
btree* create_btree(int32_t n);
// The general form: n is capped at the largest chunk; node_size is 32 for
// the plain form and 40 for the red-black form; null clump: the global one.
btree* create_btree_ex(int32_t n, int32_t largest_chunk, int32_t node_size, clump* owner);
// Frees the nodes, the chunks and the header and nulls *tree; a null tree
// is allowed.
void free_btree(btree** tree);

// Inserts data with compare(node data, data). A null *node takes a node
// from the tree and stores it there; otherwise *node is linked in. 1 when
// inserted; in mode 0 an equal data gives 0 and, when *node is still null,
// the node that holds it.
int32_t insert_into_btree(btree* tree, btree_node** node, void* data, btree_compare_fn compare, int32_t mode);
// The new node, or in mode 0 the node already holding an equal data; null
// after an illegal mode.
btree_node* btree_insert_node(btree* tree, void* data, btree_compare_fn compare, int32_t mode);
// Mode 0 the in-order successor (the first node for a null node), mode 1
// the predecessor (the last node); null at the end.
btree_node* next_btree_node(btree* tree, btree_node* node, int32_t mode);
// The node whose data equals key under compare(key, node data), or null.
btree_node* find_btree_node(btree* tree, const void* key, btree_compare_fn compare);
// 1 and *node when found; 0 and a null *node otherwise. *lower and *higher
// get the nearest nodes below and above the key, for a found key its
// in-order neighbours (null where none). Each out may be null.
int32_t find_btree_node_near(btree* tree, const void* key, btree_compare_fn compare, btree_node** node,
                             btree_node** lower, btree_node** higher);

// Red-black form; chunks of at most 3276 nodes.
btree* create_rb_btree(int32_t n);
void free_rb_btree(btree** tree);
// The new node, or null when an equal data is already in the tree.
btree_node* insert_into_rb_btree(btree* tree, void* data, btree_compare_fn compare);
// Removes the node's data from the tree; 1. When the node has two
// children, the node keeps the successor's data and the successor's node is
// the one given back, so a pointer held to it is stale afterwards. 0 for a
// node that is not in the tree.
int32_t delete_rb_btree_node(btree* tree, btree_node* node);
// 1 when a node compared equal to key and was deleted; 0 otherwise.
int32_t delete_rb_btree_key(btree* tree, const void* key, btree_compare_fn compare);
// The tree turned on its side, root at the left, one node a line.
void print_rb_btree(btree* tree, btree_print_fn print);

#ifdef __cplusplus
}
#endif
