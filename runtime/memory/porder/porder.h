// Partial-order sorts: items ordered so that pairwise "comes before"
// relations hold. sort_partial_order permutes an array by a pairwise compare
// and fails on a loop; get_partial_order_with_circles takes graded relations,
// cuts the weakest edge of every loop it meets and can report the loops
// ("circles") and the cut edges in a SPOC record.
//
// Relation codes: (code / 32) & 0x1F is the i->j field and (code / 1024) &
// 0x1F the j->i field (signed division). The low 4 bits of a field are the
// edge kind, stronger as it grows; bit 4 asks for a propagation that is not
// supported.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Edge kinds.
#define SORTPARTL_KIND_S 1
#define SORTPARTL_KIND_R 2
#define SORTPARTL_KIND_H 4
#define SORTPARTL_KIND_U 8  // unbreakable
#define SORTPARTL_KIND_MASK 0x0F
#define SORTPARTL_PROPAGATE 0x10

// Node states.
#define SORTPARTL_UNSEARCHED 0
#define SORTPARTL_ON_STACK 1
#define SORTPARTL_SEARCHED 2
#define SORTPARTL_LIST_HEAD 3

// The placed mark of a node's unplaced-parent count.
#define SORTPARTL_PLACED (-10)

// get_partial_order_with_circles: loops remain (or memory ran out).
#define SORTPARTL_UNRESOLVED 106

// Loop-search modes of sortpartl_resolve_circular_refs.
#define SORTPARTL_MODE_CUT 0
#define SORTPARTL_MODE_REPORT 1

// Results of sortpartl_find_cut_loop_recur.
#define SORTPARTL_NOTHING 0
#define SORTPARTL_CUT 1
#define SORTPARTL_UNCUTTABLE 2
#define SORTPARTL_RECORDED 3

// Negative: a before b; positive: b before a; 0: unordered.
typedef int32_t (*porder_compare_fn)(const void* a, const void* b, void* context);
// The relation code of items i < j.
typedef int32_t (*porder_relation_fn)(const void* items, int32_t i, int32_t j, void* context);
// Ready nodes by priority: negative takes a first; 0 falls back to index order.
typedef int32_t (*porder_priority_fn)(const void* items, int32_t a, int32_t b, void* context);
// Positive: edge a is the one to cut; negative: edge b; 0: undecided.
typedef int32_t (*porder_edge_compare_fn)(const void* items, int32_t source_a, int32_t target_a, int32_t source_b,
                                          int32_t target_b, void* context);

// One edge of a node: target index (-1 once cut) and the 5-bit field.
typedef struct sortpartl_ref {
  int32_t target;
  int32_t flags;
} sortpartl_ref;

typedef struct sortpartl_node {
  sortpartl_ref* refs;         // xarray
  void* item;                  // the item's address
  int32_t n_unplaced_parents;  // uncut edges from unplaced nodes; -10 once placed
  int32_t depth;               // position on the search stack, -1 when off it
  int32_t state;               // SORTPARTL_UNSEARCHED ... SORTPARTL_LIST_HEAD
  sortpartl_node* previous;    // the circular list of unsearched nodes
  sortpartl_node* next;
} sortpartl_node;

// One cut: the circle's number in the report, the cut edge.
typedef struct spoc_cut {
  int32_t circle;
  int32_t source;
  int32_t target;
} spoc_cut;

// Circle report. Each circle is an xarray of node indexes that starts at the
// loop's smallest index and repeats it at the end.
typedef struct SPOC {
  int32_t** circles;  // xarray of circles
  spoc_cut* cuts;     // xarray
  int32_t reserved;   // 0
} SPOC;

// The loop search's state (internal to the sort).
typedef struct sortpartl_search sortpartl_search;

// 0 sorted in place, 1 a loop (the array stays as it was; also when memory
// runs out).
int32_t sort_partial_order(void* array, int32_t n, int32_t item_size, porder_compare_fn compare, void* context);

// 0 with *out a new memmgr block of n item addresses in order (null for
// n <= 0), or 106 with *out null when loops remain or memory runs out.
// priority, edge_compare and report may be null; unused is never read.
int32_t get_partial_order_with_circles(const void* items, int32_t n, int32_t item_size, porder_relation_fn relation,
                                       porder_priority_fn priority, porder_edge_compare_fn edge_compare, void* context,
                                       int32_t unused, SPOC* report, void*** out);

// Circle reports. SPOC_init (re)makes an empty report at the address (null
// there when memory runs out); SPOC_free frees it and nulls the address.
void SPOC_init(SPOC** report);
void SPOC_free(SPOC** report);
int32_t SPOC_get_n_circles(const SPOC* report);
// Entries of circle k (the repeated first included); 0 out of range.
int32_t SPOC_get_circle_count(const SPOC* report, int32_t k);
// Entry m of circle k; -1 out of range.
int32_t SPOC_get_circle_item(const SPOC* report, int32_t k, int32_t m);
// 0 with the cut of circle k, or 4 when it has none.
int32_t SPOC_get_cut(const SPOC* report, int32_t k, int32_t* source, int32_t* target);

// The steps of get_partial_order_with_circles, over its search state.
void sortpartl_set_direct_refs(sortpartl_search* search);
void sortpartl_resolve_circular_refs(sortpartl_search* search, int32_t mode);
// Searches from node r at depth d with an explicit stack (never the C
// stack, whatever the depth); SORTPARTL_NOTHING ... SORTPARTL_RECORDED.
int32_t sortpartl_find_cut_loop_recur(sortpartl_search* search, int32_t r, int32_t d);
void sortpartl_set_state(sortpartl_search* search, sortpartl_node* node, int32_t state);
// The loop is the stack entries first ... last; SORTPARTL_CUT or
// SORTPARTL_UNCUTTABLE.
int32_t sortpartl_select_edge_to_cut(sortpartl_search* search, int32_t first, int32_t last, int32_t circle);
// Places the nodes into the out array; 0, or 106 when some stay unplaced.
int32_t sortpartl_order_items(sortpartl_search* search);

// Debugging dumps of a node array: to "nodelist.dat", to the toolkit's
// standard output, and the loops through one node to the console.
void sortpartl_dump_nodes_to_file(const sortpartl_node* nodes, int32_t n);
void sortpartl_dump_nodes_to_stdout(const sortpartl_node* nodes, int32_t n);
void sortpartl_print_loops_from(const sortpartl_node* nodes, int32_t n, int32_t start);

#ifdef __cplusplus
static_assert(sizeof(sortpartl_node) == 48, "partial-order nodes are 48 bytes");
static_assert(sizeof(spoc_cut) == 12, "cut records are 12 bytes");
#endif

#ifdef __cplusplus
}
#endif
