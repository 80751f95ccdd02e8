// The general heap order (pqueued) and the items storage of both queues. Not for use
// outside runtime/memory.
#pragma once
#include <stdint.h>

#include "runtime/memory/pqueue.h"

// The order of a queue. Without a compare the items are compared as
// numbers, never by subtraction, which overflows for far-apart items.
struct heap_order {
  pqueue_compare_fn compare;
  void* context;
  int32_t direction;

  int32_t order(int32_t a, int32_t b) const {
    if (compare != nullptr) return compare(context, a, b);
    return (a > b) - (a < b);
  }
  // a comes strictly after b: it sinks below b. An unknown direction orders
  // nothing, so nothing moves.
  bool follows(int32_t a, int32_t b) const {
    return direction == 0 ? order(a, b) > 0 : direction == 1 && order(a, b) < 0;
  }
  // a comes strictly before b.
  bool precedes(int32_t a, int32_t b) const {
    return direction == 0 ? order(a, b) < 0 : direction == 1 && order(a, b) > 0;
  }
};

// Makes the items array: capacity elements, grown by capacity at a time (1
// when capacity is 0 or below). False when memory runs out.
bool heap_items_make(int32_t capacity, int32_t** items, int32_t* made_capacity);
// Grows the items array by one element. False when memory runs out.
bool heap_items_grow(int32_t** items, int32_t* capacity);

// Room for one more item; the common case stays inline.
static inline bool heap_items_room(int32_t** items, int32_t* capacity, int32_t count) {
  return count < *capacity || heap_items_grow(items, capacity);
}
