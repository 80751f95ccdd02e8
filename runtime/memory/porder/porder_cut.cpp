// The choice of the edge to cut in a loop: the weakest kind, then the
// caller's edge compare, then the edge from the highest source (and to the
// highest target). Unbreakable edges are never cut.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/porder/porder_internal.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" int32_t sortpartl_cut_b(const sortpartl_search* search, int32_t sa, int32_t ta, int32_t ka, int32_t sb,
                                   int32_t tb, int32_t kb) {
  if (ka != kb) return kb < ka;
  if (search->edge_compare != nullptr) {
    int32_t c = search->edge_compare(search->items, sa, ta, sb, tb, search->context);
    if (c > 0) return 0;
    if (c < 0) return 1;
  }
  if (sa != sb) return sb > sa;
  return tb > ta;
}

// The reference a stack entry follows, or null for an entry without one.
static sortpartl_ref* entry_ref(const sortpartl_search* search, int32_t e) {
  const sortpartl_stack_entry* entry = &search->stack[e];
  if (entry->node < 0 || entry->node >= search->n) return nullptr;
  sortpartl_node* node = &search->nodes[entry->node];
  if (entry->ref < 0 || entry->ref >= xar_count(&node->refs)) return nullptr;
  return &node->refs[entry->ref];
}

// 1 when the edge of stack entry b is to be cut rather than that of entry a.
static int32_t which_edge_to_cut(const sortpartl_search* search, int32_t a, int32_t b) {
  const sortpartl_ref* ra = entry_ref(search, a);
  const sortpartl_ref* rb = entry_ref(search, b);
  if (ra == nullptr || rb == nullptr) {
    dbg_err_crash_fmt("sortpartl_which_edge_to_cut", "invalid_input");
    return 0;
  }
  return sortpartl_cut_b(search, search->stack[a].node, ra->target, sortpartl_kind(ra), search->stack[b].node,
                         rb->target, sortpartl_kind(rb));
}

extern "C" int32_t sortpartl_select_edge_to_cut(sortpartl_search* search, int32_t first, int32_t last, int32_t circle) {
  int32_t choice = first;
  for (int32_t e = first + 1; e <= last; e++) {
    if (which_edge_to_cut(search, choice, e)) choice = e;
  }
  sortpartl_ref* ref = entry_ref(search, choice);
  if (ref == nullptr || ref->target < 0 || ref->target >= search->n) {
    dbg_err_crash_fmt("sortpartl_which_edge_to_cut", "invalid_input");
    return SORTPARTL_UNCUTTABLE;
  }
  if (sortpartl_kind(ref) == SORTPARTL_KIND_U) {
    dbg_info_msg("sortpartl_select_edge_to_cut", "unable to cut loop -- only unbreakable edges found");
    return SORTPARTL_UNCUTTABLE;
  }
  int32_t source = search->stack[choice].node;
  int32_t target = ref->target;
  ref->target = -1;
  search->nodes[target].n_unplaced_parents--;
  if (circle >= 0 && search->report != nullptr) {
    spoc_cut cut = {circle, source, target};
    if (xar_alloc_or_append(&search->report->cuts, 1, sizeof(spoc_cut), 4, &cut) == nullptr) search->out_of_memory = 1;
  }
  return SORTPARTL_CUT;
}
