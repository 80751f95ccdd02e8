// The deletable priority queue: a binary heap of ints that reports, through
// the position callback, every position it stores an item at.
#include "binding/startup/tk_dbg.h"
#include "runtime/memory/memmgr.h"
#include "runtime/memory/pqueue_internal.h"
#include "runtime/memory/xarray.h"

static heap_order order_of(const pqueued* q) { return {q->compare, q->context, q->direction}; }

static void store(pqueued* q, int32_t position, int32_t item) {
  q->items[position] = item;
  if (q->position != nullptr) q->position(q->context, item, position);
}

extern "C" pqueued* pqueued_create(pqueue_compare_fn compare, pqueue_position_fn position,
                                   void* context, int32_t capacity, int32_t direction) {
  pqueued* q = static_cast<pqueued*>(memmgr_getmem(sizeof(pqueued)));
  if (q == nullptr) return nullptr;
  q->compare = compare;
  q->position = position;
  q->context = context;
  q->direction = direction;
  q->count = 0;
  if (!heap_items_make(capacity, &q->items, &q->capacity)) {
    memmgr_freemem(q);
    return nullptr;
  }
  return q;
}

// Places the item at or above a leaf position: parents that come strictly
// after it move down. A start above the leaves would skip the item's
// children, so it is refused (-1) and nothing is stored.
static int32_t sift_up(pqueued* q, int32_t i, int32_t item) {
  if (i < q->count / 2) return -1;
  heap_order o = order_of(q);
  while (i > 0) {
    int32_t parent = (i - 1) / 2;
    if (!o.follows(q->items[parent], item)) break;
    store(q, i, q->items[parent]);
    i = parent;
  }
  store(q, i, item);
  return i;
}

// The child of i that comes first, the left one on a tie; -1 for a leaf.
static int32_t first_child(const pqueued* q, const heap_order& o, int32_t i, int32_t count) {
  int32_t left = 2 * i + 1;
  if (left >= count) return -1;
  int32_t right = left + 1;
  return right < count && o.precedes(q->items[right], q->items[left]) ? right : left;
}

// Places the item from the root down: it sinks while it comes strictly
// after the first child. Only the root is a valid start.
static int32_t sift_down(pqueued* q, int32_t i, int32_t item) {
  if (i > 0) return -1;
  heap_order o = order_of(q);
  for (int32_t child; (child = first_child(q, o, i, q->count)) >= 0;) {
    if (!o.follows(item, q->items[child])) break;
    store(q, i, q->items[child]);
    i = child;
  }
  store(q, i, item);
  return i;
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
  if (count > 0) sift_down(q, 0, q->items[count]);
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
  heap_order o = order_of(q);
  // The hole goes down to a leaf, the first child moving up each time.
  int32_t hole = position;
  for (int32_t child; (child = first_child(q, o, hole, q->count)) >= 0; hole = child)
    store(q, hole, q->items[child]);
  int32_t last = --q->count;
  if (hole != last) sift_up(q, hole, q->items[last]);
  return deleted;
}

extern "C" void pqueued_free(pqueued** q) {
  if (q == nullptr || *q == nullptr) return;
  xar_free(&(*q)->items);
  memmgr_freemem(*q);
  *q = nullptr;
}
