// The loop search: a depth-first search from every unsearched node over a
// circular list of them. A loop closes when the search meets a node that is
// on its stack; report mode records it, cut mode also cuts its weakest edge.
// Nodes above a cut go back to the list to be searched again. The search
// keeps its path on the sort's own stack of n + 1 entries, never on the C
// stack, so any depth is safe.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/porder/porder_internal.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" void sortpartl_set_state(sortpartl_search* search, sortpartl_node* node, int32_t state) {
  switch (state) {
    case SORTPARTL_ON_STACK:
      if (node->previous == nullptr || node->next == nullptr)
        dbg_err_crash_fmt("sortpartl_set_state", "trying to visit an unlinked node");
      break;
    case SORTPARTL_SEARCHED:
      if (node->state == SORTPARTL_SEARCHED) break;
      if (node->previous == nullptr || node->next == nullptr) {
        dbg_err_crash_fmt("sortpartl_set_state", "invalid NULL list");
        break;
      }
      // The list walk must not step onto a node that left the list.
      if (search->walk_next == node) search->walk_next = node->next;
      node->previous->next = node->next;
      node->next->previous = node->previous;
      node->previous = nullptr;
      node->next = nullptr;
      break;
    case SORTPARTL_UNSEARCHED:
    case SORTPARTL_LIST_HEAD: break;
    default: dbg_err_crash_fmt("sortpartl_set_state", "unknown state %d", state); break;
  }
  node->state = state;
}

// A loop closed at node r, met from depth d: the loop is the stack entries
// from r's depth to d - 1.
static int32_t close_stack_loop(sortpartl_search* search, int32_t r, int32_t d) {
  int32_t first = search->nodes[r].depth;
  int32_t last = d - 1;
  if (first < 0 || first > last) {
    dbg_err_crash_fmt("sortpartl_close_stack_loop", "internal error");
    return SORTPARTL_NOTHING;
  }
  if (search->stack[first].node != r) dbg_err_crash_fmt("sortpartl_close_stack_loop", "internal error");
  int32_t length = last - first + 1;
  if (length < 2) {
    dbg_err_crash_fmt("sortpartl_close_stack_loop", "X- invalid %d-node circle!", length);
    return SORTPARTL_NOTHING;
  }
  int32_t circle = sortpartl_record_stack_loop(search, first, last);
  if (search->mode == SORTPARTL_MODE_REPORT) return SORTPARTL_RECORDED;
  return sortpartl_select_edge_to_cut(search, first, last, circle);
}

// Meets node r at depth d. An unsearched node goes on the stack (*entered
// set, result 0 for now); any other node gives its result at once.
static int32_t meet_node(sortpartl_search* search, int32_t r, int32_t d, int32_t* entered) {
  *entered = 0;
  if (r < 0 || r >= search->n) return SORTPARTL_NOTHING;
  sortpartl_node* node = &search->nodes[r];
  switch (node->state) {
    case SORTPARTL_SEARCHED: return SORTPARTL_NOTHING;
    case SORTPARTL_ON_STACK: return close_stack_loop(search, r, d);
    case SORTPARTL_UNSEARCHED:
      if (d >= search->n) {
        dbg_err_crash_fmt("find_cut_loop_recur", "stack handling error");
        return SORTPARTL_NOTHING;
      }
      sortpartl_set_state(search, node, SORTPARTL_ON_STACK);
      node->depth = d;
      search->stack[d].node = r;
      search->stack[d].ref = -1;
      *entered = 1;
      return SORTPARTL_NOTHING;
    default: dbg_err_crash_fmt("sortpartl_find_cut_loop_recur", "unknown state"); return SORTPARTL_NOTHING;
  }
}

// A node's search is over with the result.
static void leave_node(sortpartl_search* search, int32_t r, int32_t d, int32_t result) {
  sortpartl_node* node = &search->nodes[r];
  if (result == SORTPARTL_CUT && node->depth == d) {
    // An edge below was cut: the node is searched again from the list.
    sortpartl_set_state(search, node, SORTPARTL_UNSEARCHED);
    node->depth = -1;
  } else if (result != SORTPARTL_RECORDED && node->state != SORTPARTL_SEARCHED) {
    sortpartl_set_state(search, node, SORTPARTL_SEARCHED);
  }
}

extern "C" int32_t sortpartl_find_cut_loop_recur(sortpartl_search* search, int32_t r, int32_t d) {
  int32_t entered;
  int32_t result = meet_node(search, r, d, &entered);
  if (!entered) return result;
  // Each stack entry is one frame of the search: its node and the reference
  // it follows. A child's result comes back to its parent's frame.
  int32_t depth = d;
  int32_t from_child = 0;
  for (;;) {
    sortpartl_stack_entry* entry = &search->stack[depth];
    sortpartl_node* node = &search->nodes[entry->node];
    if (from_child) {
      from_child = 0;
      // The cut of the edge just followed ends nothing here; a recorded
      // loop never stops the search.
      if (result == SORTPARTL_CUT && node->refs[entry->ref].target == -1) result = SORTPARTL_NOTHING;
      if (result == SORTPARTL_RECORDED) result = SORTPARTL_NOTHING;
    }
    if (result == SORTPARTL_NOTHING && !search->out_of_memory) {
      int32_t count = xar_count(&node->refs);
      int32_t k = entry->ref + 1;
      while (k < count && node->refs[k].target == -1) k++;
      if (k < count) {
        entry->ref = k;
        result = meet_node(search, node->refs[k].target, depth + 1, &entered);
        if (entered)
          depth++;
        else
          from_child = 1;
        continue;
      }
    }
    int32_t done = entry->node;
    entry->node = -1;
    entry->ref = -1;
    leave_node(search, done, depth, result);
    if (depth == d) return result;
    depth--;
    from_child = 1;
  }
}

extern "C" void sortpartl_resolve_circular_refs(sortpartl_search* search, int32_t mode) {
  int32_t n = search->n;
  if (n < 2) return;
  if (mode == SORTPARTL_MODE_REPORT && search->report == nullptr) {
    dbg_err_crash_fmt("sortpartl_resolve_circular_refs", "Invalid Input");
    return;
  }
  search->mode = mode;
  sortpartl_node* head = &search->head;
  head->state = SORTPARTL_LIST_HEAD;
  sortpartl_node* previous = head;
  for (int32_t i = 0; i < n; i++) {
    sortpartl_node* node = &search->nodes[i];
    node->state = SORTPARTL_UNSEARCHED;
    node->depth = -1;
    node->previous = previous;
    previous->next = node;
    previous = node;
  }
  previous->next = head;
  head->previous = previous;
  for (int32_t i = 0; i <= n; i++) search->stack[i] = {-1, -1};

  // Every pass either empties the list or follows a cut; the limit only
  // guards against a damaged list.
  int64_t limit = (int64_t)n * (n + 1) / 2 + 2;
  int64_t passes = 0;
  sortpartl_node* current = head->next;
  while (head->next != head && !search->out_of_memory) {
    search->walk_next = current->next;
    if (current == head) {
      if (++passes >= limit) {
        dbg_err_crash_fmt("sortpartl_resolve_circular_refs", "bug found");
        break;
      }
    } else if (current->state != SORTPARTL_UNSEARCHED) {
      dbg_err_crash_fmt("sortpartl_resolve_circular_refs", "invalid list of unsearched nodes");
    } else {
      sortpartl_find_cut_loop_recur(search, (int32_t)(current - search->nodes), 0);
    }
    current = search->walk_next;
  }
  // The list was the search's own; no node keeps a link into it.
  for (int32_t i = 0; i < n; i++) search->nodes[i].previous = search->nodes[i].next = nullptr;
  head->previous = head->next = nullptr;
  search->walk_next = nullptr;
}
