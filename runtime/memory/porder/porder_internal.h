// The state of one graded partial-order sort, shared by its steps.
// Internal to runtime/memory; other folders include runtime/memory/porder/porder.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/porder/porder.h"
#include "runtime/memory/trees/btree.h"

// One search-stack entry: the node and the index of the reference it is
// following; both -1 when free.
struct sortpartl_stack_entry {
  int32_t node;
  int32_t ref;
};

// A direct reference as the pair pass finds it.
struct sortpartl_edge {
  int32_t source;
  int32_t target;
  int32_t flags;
};

struct sortpartl_search {
  const void* items;
  int32_t n;
  int32_t item_size;
  porder_relation_fn relation;
  porder_priority_fn priority;
  porder_edge_compare_fn edge_compare;
  void* context;
  SPOC* report;  // may be null
  sortpartl_node* nodes;
  sortpartl_node head;           // head of the circular list of unsearched nodes
  sortpartl_node* walk_next;     // the node the list walk visits next
  sortpartl_stack_entry* stack;  // n + 1 entries
  int32_t mode;                  // SORTPARTL_MODE_CUT or SORTPARTL_MODE_REPORT
  btree* circle_index;           // circles recorded by this sort, by their nodes
  mem_zone* circle_zone;         // the index's records
  sortpartl_edge* edges;         // the direct references before they go to their nodes
  int64_t edge_count;
  int64_t edge_capacity;
  void** out;  // n item addresses
  int32_t placed;
  int32_t out_of_memory;  // set once an allocation failed: the sort gives up
};

// The kind of a reference (its flags' low 4 bits).
static inline int32_t sortpartl_kind(const sortpartl_ref* ref) { return ref->flags & SORTPARTL_KIND_MASK; }

#ifdef __cplusplus
extern "C" {
#endif

// Of edge a (sa -> ta, kind ka, the current choice) and edge b (sb -> tb,
// kind kb), 1 when b is the one to cut, 0 when a is: the lower kind, then
// the edge compare, then the higher source, then the higher target; a full
// tie keeps a.
int32_t sortpartl_cut_b(const sortpartl_search* search, int32_t sa, int32_t ta, int32_t ka, int32_t sb, int32_t tb,
                        int32_t kb);

// Records the loop on stack entries first ... last in the report, once per
// node list; its circle number, or -1 when nothing was recorded.
int32_t sortpartl_record_stack_loop(sortpartl_search* search, int32_t first, int32_t last);
// Records the circle of nodes (first node repeated at the end) once; its
// number or -1.
int32_t sortpartl_record_circle(sortpartl_search* search, const int32_t* nodes, int32_t count);
// Frees the circle index of one sort.
void sortpartl_free_circle_index(sortpartl_search* search);

#ifdef __cplusplus
}
#endif
