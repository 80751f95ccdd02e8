// The plain priority queue: a binary heap of ints over the heap core.
#include <type_traits>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/pqueue/pqueue_internal.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" pqueue* pqueue_create(pqueue_compare_fn compare, void* context, int32_t capacity, int32_t direction) {
  return heap_queue_new<pqueue>(compare, context, capacity, direction);
}

namespace {

// The plain queue stores items as they are.
struct plain_store {
  int32_t* items;
  void operator()(int32_t position, int32_t item) const { items[position] = item; }
};

}  // namespace

extern "C" int32_t pqueue_push(pqueue* q, int32_t item) {
  if (q == nullptr) {
    dbg_err_crash_fmt("pqueue_push", "null queue");
    return -1;
  }
  if (!heap_items_room(&q->items, &q->capacity, q->count)) return -1;
  int32_t i = q->count++;
  int32_t* items = q->items;
  return heap_with_order(q->compare, q->context, q->direction, [items, i, item](const auto& o) {
    // An unknown direction orders nothing: the item stays at the end.
    if constexpr (std::is_same_v<decltype(o), const heap_unordered&>)
      dbg_err_crash_fmt("pqueue_push", "unknown direction");
    return heap_sift_up(items, i, item, o, plain_store{items});
  });
}

extern "C" int32_t pqueue_pop(pqueue* q) {
  if (q == nullptr || q->count <= 0) {
    dbg_err_crash_fmt("pqueue_pop", "queue is empty");
    return -1;
  }
  int32_t* items = q->items;
  int32_t top = items[0];
  int32_t count = --q->count;
  if (count > 0) {
    // The last item goes to the top, unsifted under an unknown direction.
    int32_t last = items[count];
    heap_with_order(q->compare, q->context, q->direction,
                    [items, count, last](const auto& o) { heap_sift_down(items, count, last, o, plain_store{items}); });
  }
  return top;
}

extern "C" int32_t pqueue_inquire_smallest(const pqueue* q) {
  if (q == nullptr || q->count <= 0) {
    dbg_order_debug_msg("pqueue_inquire_smallest", "queue is empty");
    return -1;
  }
  return q->items[0];
}

extern "C" int32_t pqueue_is_empty(const pqueue* q) { return q == nullptr || q->count <= 0; }

extern "C" void pqueue_free(pqueue** q) { heap_queue_free(q); }
