// The graded partial-order sort: nodes and their direct references from the
// caller's relation codes, the loop search (report mode, then cut mode), then
// the placing. Out of memory, everything is freed and the sort fails with no
// out array.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder_internal.h"
#include "runtime/memory/xarray/xarray.h"

// A block of count elements of size bytes, checked in 64 bits; null when it
// cannot be had.
static void* porder_block(int64_t count, int64_t size) {
  int64_t bytes = count * size;
  if (bytes <= 0 || bytes > (int64_t)MEMMGR_MAX_BLOCK) return nullptr;
  return memmgr_getmem((uint32_t)bytes);
}

// Lists edge s -> t with the flags for its node; 0 when memory runs out.
static inline int32_t add_edge(sortpartl_search* search, int32_t s, int32_t t, int32_t flags) {
  if (search->edge_count == search->edge_capacity) {
    // Once memory ran out the sort gives up; no second attempt.
    if (search->out_of_memory) return 0;
    int64_t capacity = search->edge_capacity < 64 ? 64 : search->edge_capacity * 2;
    int64_t bytes = capacity * (int64_t)sizeof(sortpartl_edge);
    void* grown = bytes <= (int64_t)MEMMGR_MAX_BLOCK ? memmgr_regetmem(search->edges, (uint32_t)bytes) : nullptr;
    if (grown == nullptr) {
      search->out_of_memory = 1;
      return 0;
    }
    search->edges = static_cast<sortpartl_edge*>(grown);
    search->edge_capacity = capacity;
  }
  search->edges[search->edge_count++] = {s, t, flags};
  return 1;
}

// Hands the listed edges to their source nodes' references, in list order
// (which is target order), and counts each target's parents. Each node's
// references are made once at their final size: one append per edge would
// cost a growth test and a call each.
static void attach_edges(sortpartl_search* search) {
  int32_t n = search->n;
  int32_t* filled = static_cast<int32_t*>(porder_block(n, sizeof(int32_t)));
  if (filled == nullptr) search->out_of_memory = 1;
  if (!search->out_of_memory) {
    for (int64_t k = 0; k < search->edge_count; k++) filled[search->edges[k].source]++;
    for (int32_t i = 0; i < n && !search->out_of_memory; i++) {
      if (filled[i] == 0) continue;
      search->nodes[i].refs = static_cast<sortpartl_ref*>(xar_alloc_global(filled[i], sizeof(sortpartl_ref), 4));
      if (search->nodes[i].refs == nullptr) search->out_of_memory = 1;
      filled[i] = 0;
    }
  }
  if (!search->out_of_memory) {
    for (int64_t k = 0; k < search->edge_count; k++) {
      const sortpartl_edge& e = search->edges[k];
      search->nodes[e.source].refs[filled[e.source]++] = {e.target, e.flags};
      search->nodes[e.target].n_unplaced_parents++;
    }
  }
  memmgr_freemem(filled);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&search->edges));
  search->edge_count = search->edge_capacity = 0;
}

// The direct references of one related pair i < j.
static void relate_pair(sortpartl_search* search, int32_t i, int32_t j, int32_t code, int32_t* propagate) {
  int32_t fij = (code / 32) & 0x1F;
  int32_t fji = (code / 1024) & 0x1F;
  if ((fij | fji) & SORTPARTL_PROPAGATE) *propagate = 1;
  int32_t kij = fij & SORTPARTL_KIND_MASK;
  int32_t kji = fji & SORTPARTL_KIND_MASK;
  if (kij == SORTPARTL_KIND_U && kji == SORTPARTL_KIND_U) {
    dbg_info_msg("sortpartl_set_direct_refs", "unbreakable loop found -- between %d and %d", i, j);
    if (add_edge(search, i, j, fij)) add_edge(search, j, i, fji);
  } else if (kij <= 0 || kji <= 0) {
    if (kji < kij) add_edge(search, i, j, fij);
    if (kij < kji) add_edge(search, j, i, fji);
  } else {
    if (kij > 1 && kji > 1 && search->report != nullptr) {
      int32_t circle[3] = {i, j, i};
      sortpartl_record_circle(search, circle, 3);
    }
    // Edge a = i -> j, edge b = j -> i: the one to cut is left out.
    if (sortpartl_cut_b(search, i, j, kij, j, i, kji))
      add_edge(search, i, j, fij);
    else
      add_edge(search, j, i, fji);
  }
}

extern "C" void sortpartl_set_direct_refs(sortpartl_search* search) {
  // The relation is asked once per pair: the hot loop of the whole sort,
  // kept to the call and a test.
  const porder_relation_fn relation = search->relation;
  const void* items = search->items;
  void* context = search->context;
  int32_t n = search->n;
  int32_t propagate = 0;
  for (int32_t i = 0; i < n && !search->out_of_memory; i++) {
    for (int32_t j = i + 1; j < n; j++) {
      int32_t code = relation(items, i, j, context);
      if (code != 0) relate_pair(search, i, j, code, &propagate);
    }
  }
  if (propagate) dbg_order_debug_msg("get_partial_order_with_circles", "%s", "ORDER_PROPAGATE not implemented yet");
  attach_edges(search);
}

static void free_search(sortpartl_search* search) {
  if (search->nodes != nullptr) {
    for (int32_t i = 0; i < search->n; i++) xar_free(&search->nodes[i].refs);
  }
  memmgr_freemem_and_null(reinterpret_cast<void**>(&search->nodes));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&search->stack));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&search->out));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&search->edges));
  sortpartl_free_circle_index(search);
}

extern "C" int32_t get_partial_order_with_circles(
    const void* items, int32_t n, int32_t item_size, porder_relation_fn relation, porder_priority_fn priority,
    porder_edge_compare_fn edge_compare, void* context, int32_t unused, SPOC* report, void*** out) {
  (void)unused;
  if (out != nullptr) *out = nullptr;
  if (n <= 0) return 0;
  if (out == nullptr || items == nullptr || item_size <= 0 || relation == nullptr) {
    dbg_err_crash_fmt("get_partial_order_with_circles", "Invalid Input");
    return SORTPARTL_UNRESOLVED;
  }
  sortpartl_search search;
  memset(&search, 0, sizeof search);
  search.items = items;
  search.n = n;
  search.item_size = item_size;
  search.relation = relation;
  search.priority = priority;
  search.edge_compare = edge_compare;
  search.context = context;
  search.report = report;
  search.nodes = static_cast<sortpartl_node*>(porder_block(n, sizeof(sortpartl_node)));
  search.out = static_cast<void**>(porder_block(n, sizeof(void*)));
  search.stack = static_cast<sortpartl_stack_entry*>(porder_block((int64_t)n + 1, sizeof(sortpartl_stack_entry)));
  if (search.nodes == nullptr || search.out == nullptr || search.stack == nullptr) search.out_of_memory = 1;
  if (!search.out_of_memory) {
    const char* base = static_cast<const char*>(items);
    for (int32_t i = 0; i < n; i++) {
      search.nodes[i].item = const_cast<char*>(base + (size_t)i * item_size);
      search.nodes[i].depth = -1;
    }
    sortpartl_set_direct_refs(&search);
  }
  if (!search.out_of_memory && report != nullptr) sortpartl_resolve_circular_refs(&search, SORTPARTL_MODE_REPORT);
  if (!search.out_of_memory) sortpartl_resolve_circular_refs(&search, SORTPARTL_MODE_CUT);
  int32_t result = SORTPARTL_UNRESOLVED;
  if (!search.out_of_memory) result = sortpartl_order_items(&search);
  // A sort that ran out of memory part way has no trustworthy order.
  if (search.out_of_memory) result = SORTPARTL_UNRESOLVED;
  if (result == 0) {
    *out = search.out;
    search.out = nullptr;
  } else {
    dbg_order_debug_msg("get_partial_order_with_circles", "%s",
                        search.out_of_memory ? "out of memory" : "unable to resolve all circles");
  }
  free_search(&search);
  return result;
}
