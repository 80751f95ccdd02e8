// The plain priority queue: a binary heap of ints. Sifts move a hole and
// store the moving item once, at its final place.
#include "binding/startup/tk_dbg.h"
#include "runtime/memory/memmgr.h"
#include "runtime/memory/pqueue_internal.h"
#include "runtime/memory/xarray.h"

extern "C" pqueue* pqueue_create(pqueue_compare_fn compare, void* context, int32_t capacity,
                                 int32_t direction) {
  pqueue* q = static_cast<pqueue*>(memmgr_getmem(sizeof(pqueue)));
  if (q == nullptr) return nullptr;
  q->compare = compare;
  q->context = context;
  q->direction = direction;
  q->count = 0;
  if (!heap_items_make(capacity, &q->items, &q->capacity)) {
    memmgr_freemem(q);
    return nullptr;
  }
  return q;
}

// A parent moves down while it comes strictly after the new item.
template <typename Order>
static int32_t sift_up(int32_t* items, int32_t i, int32_t item, const Order& o) {
  while (i > 0) {
    int32_t parent = (i - 1) / 2;
    if (!o.follows(items[parent], item)) break;
    items[i] = items[parent];
    i = parent;
  }
  items[i] = item;
  return i;
}

// The item sinks while a child comes first; on ties the parent stays and
// the left child wins over the right.
template <typename Order>
static void sift_down(int32_t* items, int32_t count, int32_t item, const Order& o) {
  int32_t i = 0;
  for (;;) {
    int32_t left = 2 * i + 1;
    if (left >= count) break;
    int32_t best = i;
    int32_t best_item = item;
    if (o.follows(item, items[left])) {
      best = left;
      best_item = items[left];
    }
    int32_t right = left + 1;
    if (right < count && o.precedes(items[right], best_item)) best = right;
    if (best == i) break;
    items[i] = items[best];
    i = best;
  }
  items[i] = item;
}

// The orders of the two known directions, written out so that the common
// case makes no indirect calls and no direction tests per compare.
struct smallest_first {
  bool follows(int32_t a, int32_t b) const { return a > b; }
  bool precedes(int32_t a, int32_t b) const { return a < b; }
};
struct largest_first {
  bool follows(int32_t a, int32_t b) const { return a < b; }
  bool precedes(int32_t a, int32_t b) const { return a > b; }
};
template <int32_t Direction>
struct by_compare {
  pqueue_compare_fn compare;
  void* context;
  bool follows(int32_t a, int32_t b) const {
    int32_t r = compare(context, a, b);
    return Direction == 0 ? r > 0 : r < 0;
  }
  bool precedes(int32_t a, int32_t b) const {
    int32_t r = compare(context, a, b);
    return Direction == 0 ? r < 0 : r > 0;
  }
};

extern "C" int32_t pqueue_push(pqueue* q, int32_t item) {
  if (q == nullptr) {
    dbg_err_crash_fmt("pqueue_push", "null queue");
    return -1;
  }
  if (!heap_items_room(&q->items, &q->capacity, q->count)) return -1;
  int32_t i = q->count++;
  if (q->direction != 0 && q->direction != 1) {
    dbg_err_crash_fmt("pqueue_push", "unknown direction");
    q->items[i] = item;
    return i;
  }
  if (q->compare != nullptr) {
    if (q->direction == 0) return sift_up(q->items, i, item, by_compare<0>{q->compare, q->context});
    return sift_up(q->items, i, item, by_compare<1>{q->compare, q->context});
  }
  if (q->direction == 0) return sift_up(q->items, i, item, smallest_first());
  return sift_up(q->items, i, item, largest_first());
}

extern "C" int32_t pqueue_pop(pqueue* q) {
  if (q == nullptr || q->count <= 0) {
    dbg_err_crash_fmt("pqueue_pop", "queue is empty");
    return -1;
  }
  int32_t top = q->items[0];
  int32_t count = --q->count;
  if (count > 0) {
    int32_t last = q->items[count];
    if (q->direction != 0 && q->direction != 1)
      q->items[0] = last;  // an unknown direction orders nothing
    else if (q->compare != nullptr && q->direction == 0)
      sift_down(q->items, count, last, by_compare<0>{q->compare, q->context});
    else if (q->compare != nullptr)
      sift_down(q->items, count, last, by_compare<1>{q->compare, q->context});
    else if (q->direction == 0)
      sift_down(q->items, count, last, smallest_first());
    else
      sift_down(q->items, count, last, largest_first());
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

extern "C" void pqueue_free(pqueue** q) {
  if (q == nullptr || *q == nullptr) return;
  xar_free(&(*q)->items);
  memmgr_freemem(*q);
  *q = nullptr;
}
