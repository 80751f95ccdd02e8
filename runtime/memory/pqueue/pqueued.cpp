// The deletable priority queue: a binary heap of ints over the heap core
// that reports, through the position callback, every position it stores an
// item at.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/pqueue/pqueue_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Each store is reported through the position callback.
struct reporting_store {
  pqueued* q;
  void operator()(int32_t position, int32_t item) const {
    q->items[position] = item;
    if (q->position != nullptr) q->position(q->context, item, position);
  }
};

template <typename F>
auto with_order(const pqueued* q, F&& f) {
  return heap_with_order(q->compare, q->context, q->direction, f);
}

}  // namespace

extern "C" pqueued* pqueued_create(pqueue_compare_fn compare, pqueue_position_fn position, void* context,
                                   int32_t capacity, int32_t direction) {
  pqueued* q = heap_queue_new<pqueued>(compare, context, capacity, direction);
  if (q != nullptr) q->position = position;
  return q;
}

// Places the item at or above a leaf position. A start above the leaves
// would skip the item's children, so it is refused (-1) and nothing is
// stored.
static int32_t sift_up(pqueued* q, int32_t i, int32_t item) {
  if (i < q->count / 2) return -1;
  return with_order(q, [&](const auto& o) { return heap_sift_up(q->items, i, item, o, reporting_store{q}); });
}

extern "C" int32_t pqueued_push(pqueued* q, int32_t item) {
  if (q == nullptr) {
    dbg_err_crash_fmt("pqueued_push", "null queue");
    return -1;
  }
  if (!heap_items_room(&q->items, &q->capacity, q->count)) return -1;
  q->count++;
  return sift_up(q, q->count - 1, item);
}

extern "C" int32_t pqueued_pop(pqueued* q) {
  if (q == nullptr || q->count <= 0) {
    dbg_err_crash_fmt("pqueue_pop", "queue is empty");
    return -1;
  }
  int32_t top = q->items[0];
  int32_t count = --q->count;
  if (count > 0) {
    int32_t last = q->items[count];
    with_order(q, [q, last](const auto& o) { heap_sift_down(q->items, q->count, last, o, reporting_store{q}); });
  }
  return top;
}

extern "C" int32_t pqueued_inquire_top(const pqueued* q) {
  if (q == nullptr || q->count <= 0) {
    dbg_order_debug_msg("pqueued_inquire_top", "queue is empty");
    return -1;
  }
  return q->items[0];
}

extern "C" int32_t pqueued_is_empty(const pqueued* q) { return q == nullptr || q->count <= 0; }

extern "C" int32_t pqueued_del(pqueued* q, int32_t position) {
  if (q == nullptr || position < 0 || position >= q->count) {
    dbg_err_crash_fmt("pqueued_del", "out of bounds");
    return -1;
  }
  int32_t deleted = q->items[position];
  // The hole goes down to a leaf, and the last item fills it from there.
  int32_t hole =
      with_order(q, [&](const auto& o) { return heap_hole_down(q->items, q->count, position, o, reporting_store{q}); });
  int32_t last = --q->count;
  if (hole != last) sift_up(q, hole, q->items[last]);
  return deleted;
}

extern "C" void pqueued_free(pqueued** q) { heap_queue_free(q); }
