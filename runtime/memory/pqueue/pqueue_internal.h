// The heap core under both priority queues, and their items storage. Not for
// use outside runtime/memory.
//
// The sifts move a hole and store the moving item once, at its final place.
// Every store goes through the queue's store function, so that the deletable
// queue can report each position it stores an item at. Orders come written
// out per direction, so that the common case makes no indirect calls and no
// direction tests per compare.
// Internal to runtime/memory; other folders include runtime/memory/pqueue/pqueue.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/pqueue/pqueue.h"
#include "runtime/memory/xarray/xarray.h"

// --- Orders. follows(a, b): a comes strictly after b, so it sinks below b;
// precedes(a, b): a comes strictly before b. Without a compare the items
// are compared as numbers, never by subtraction, which overflows for
// far-apart items.

struct heap_smallest_first {
  bool follows(int32_t a, int32_t b) const { return a > b; }
  bool precedes(int32_t a, int32_t b) const { return a < b; }
};
struct heap_largest_first {
  bool follows(int32_t a, int32_t b) const { return a < b; }
  bool precedes(int32_t a, int32_t b) const { return a > b; }
};
template <int32_t Direction>
struct heap_by_compare {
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
// An unknown direction orders nothing, so nothing moves.
struct heap_unordered {
  bool follows(int32_t, int32_t) const { return false; }
  bool precedes(int32_t, int32_t) const { return false; }
};

// Calls f with the order of a queue's compare and direction; returns what f
// returns.
template <typename F>
inline auto heap_with_order(pqueue_compare_fn compare, void* context, int32_t direction, F&& f) {
  if (direction != 0 && direction != 1) return f(heap_unordered{});
  if (compare != nullptr) {
    if (direction == 0) return f(heap_by_compare<0>{compare, context});
    return f(heap_by_compare<1>{compare, context});
  }
  if (direction == 0) return f(heap_smallest_first{});
  return f(heap_largest_first{});
}

// --- Sifts over items[0, count). store(position, item) writes an item.

// Places the item at or above position i: parents that come strictly after
// it move down. Returns its final position.
template <typename Order, typename Store>
inline int32_t heap_sift_up(const int32_t* items, int32_t i, int32_t item, const Order& o, const Store& store) {
  while (i > 0) {
    int32_t parent = (i - 1) / 2;
    if (!o.follows(items[parent], item)) break;
    store(i, items[parent]);
    i = parent;
  }
  store(i, item);
  return i;
}

// The child of position i that comes first, the left one on a tie; -1 for a
// leaf.
template <typename Order>
inline int32_t heap_first_child(const int32_t* items, int32_t count, int32_t i, const Order& o) {
  int32_t left = 2 * i + 1;
  if (left >= count) return -1;
  // The choice is data, not a branch: it is right half the time.
  const bool take_right = left + 1 < count && o.precedes(items[left + 1], items[left]);
  return left + static_cast<int32_t>(take_right);
}

// Places the item from the root down: it sinks while it comes strictly after
// the first child.
template <typename Order, typename Store>
inline void heap_sift_down(const int32_t* items, int32_t count, int32_t item, const Order& o, const Store& store) {
  int32_t i = 0;
  for (int32_t child; (child = heap_first_child(items, count, i, o)) >= 0;) {
    if (!o.follows(item, items[child])) break;
    store(i, items[child]);
    i = child;
  }
  store(i, item);
}

// Moves the hole at position i down to a leaf, the first child moving up
// each time. Returns the leaf.
template <typename Order, typename Store>
inline int32_t heap_hole_down(const int32_t* items, int32_t count, int32_t i, const Order& o, const Store& store) {
  for (int32_t child; (child = heap_first_child(items, count, i, o)) >= 0; i = child) store(i, items[child]);
  return i;
}

// --- Items storage.

// Makes the items array: capacity elements, grown by capacity at a time (1
// when capacity is 0 or below). False when memory runs out.
bool heap_items_make(int32_t capacity, int32_t** items, int32_t* made_capacity);
// Grows the items array by one element. False when memory runs out.
bool heap_items_grow(int32_t** items, int32_t* capacity);

// Room for one more item; the common case stays inline.
static inline bool heap_items_room(int32_t** items, int32_t* capacity, int32_t count) {
  return count < *capacity || heap_items_grow(items, capacity);
}

// A new empty queue of either kind, the fields both kinds have set; null
// when memory runs out.
template <typename Queue>
Queue* heap_queue_new(pqueue_compare_fn compare, void* context, int32_t capacity, int32_t direction) {
  Queue* q = static_cast<Queue*>(memmgr_getmem(sizeof(Queue)));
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

// Frees a queue of either kind and nulls the caller's pointer; null is
// allowed.
template <typename Queue>
void heap_queue_free(Queue** q) {
  if (q == nullptr || *q == nullptr) return;
  xar_free(&(*q)->items);
  memmgr_freemem(*q);
  *q = nullptr;
}
