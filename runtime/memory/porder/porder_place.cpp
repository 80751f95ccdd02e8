// Placing the nodes once the loops are cut. Without a priority compare a
// scan runs forward in index order, and nodes behind the scan that become
// ready wait in a smallest-first queue that is served first; with one, every
// ready node waits in the queue under the caller's order.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/porder/porder_internal.h"
#include "runtime/memory/pqueue/pqueue.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// The queue's compare over node indexes: the caller's priority, then index
// order for a tie.
int32_t priority_order(void* context, int32_t a, int32_t b) {
  const sortpartl_search* search = static_cast<const sortpartl_search*>(context);
  int32_t c = search->priority(search->items, a, b, search->context);
  if (c != 0) return c;
  return (a > b) - (a < b);
}

struct placing {
  sortpartl_search* search;
  pqueue* queue;
  int32_t scan;  // the forward scan's position
  int32_t primed;
};

// The next node to place, or -1 when none is ready.
int32_t next_unplaced_node(placing* p) {
  sortpartl_search* search = p->search;
  if (search->priority != nullptr && !p->primed) {
    p->primed = 1;
    for (int32_t i = 0; i < search->n; i++) {
      if (search->nodes[i].n_unplaced_parents == 0 && pqueue_push(p->queue, i) < 0) search->out_of_memory = 1;
    }
    p->scan = search->n;
  }
  if (pqueue_is_empty(p->queue)) {
    for (int32_t i = p->scan + 1; i < search->n; i++) {
      if (search->nodes[i].n_unplaced_parents == 0) {
        p->scan = i;
        return i;
      }
    }
    p->scan = search->n;
    return -1;
  }
  int32_t i = pqueue_pop(p->queue);
  if (i >= p->scan) dbg_err_crash_fmt("sortpartl_get_next_unplaced_node", "priority queue looks bad");
  return i;
}

void decrement_parents(placing* p, int32_t t) {
  sortpartl_node* target = &p->search->nodes[t];
  if (target->n_unplaced_parents <= 0) {
    dbg_err_crash_fmt("sortpartl_decr_n_unplaced_parents", "Inconsistency in parent count");
    return;
  }
  if (--target->n_unplaced_parents == 0 && t < p->scan && pqueue_push(p->queue, t) < 0) p->search->out_of_memory = 1;
}

}  // namespace

extern "C" int32_t sortpartl_order_items(sortpartl_search* search) {
  int32_t n = search->n;
  placing p = {search, nullptr, -1, 0};
  p.queue = pqueue_create(search->priority != nullptr ? priority_order : nullptr, search, n / 3 + 1, 0);
  if (p.queue == nullptr) {
    search->out_of_memory = 1;
    return SORTPARTL_UNRESOLVED;
  }
  search->placed = 0;
  for (;;) {
    if (search->out_of_memory) break;
    int32_t i = next_unplaced_node(&p);
    if (i < 0) break;
    sortpartl_node* node = &search->nodes[i];
    if (node->n_unplaced_parents != 0) {
      dbg_err_crash_fmt("sortpartl_order_items", "unvalid next node");
      continue;
    }
    search->out[search->placed++] = node->item;
    node->n_unplaced_parents = SORTPARTL_PLACED;
    int32_t count = xar_count(&node->refs);
    for (int32_t k = 0; k < count; k++) {
      int32_t t = node->refs[k].target;
      if (t >= 0 && t < n) decrement_parents(&p, t);
    }
  }
  pqueue_free(&p.queue);
  return search->placed < n || search->out_of_memory ? SORTPARTL_UNRESOLVED : 0;
}
