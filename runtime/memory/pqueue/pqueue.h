// Priority queues of 32-bit items (usually indexes into the caller's own
// table) as binary heaps: the children of position i are 2i + 1 and 2i + 2.
// Direction 0 keeps the smallest item on top, 1 the largest. Without a
// compare function items are compared as numbers.
//
// pqueue is the plain heap; pqueued also reports, through its position
// callback, every position an item is stored at, so that its owner can
// delete an item by position later.
//
// Popping an empty queue or deleting outside the heap is reported through
// dbg_err_crash_fmt and gives -1; since -1 may be a real item, callers test
// the queue for emptiness first.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*pqueue_compare_fn)(void* context, int32_t a, int32_t b);
typedef void (*pqueue_position_fn)(void* context, int32_t item, int32_t position);

typedef struct pqueue {
  pqueue_compare_fn compare;  // may be null
  void* context;
  int32_t direction;
  int32_t* items;  // xarray of capacity elements, in heap order
  int32_t capacity;
  int32_t count;
} pqueue;

typedef struct pqueued {
  pqueue_compare_fn compare;    // may be null
  pqueue_position_fn position;  // may be null
  void* context;
  int32_t direction;
  int32_t* items;
  int32_t capacity;
  int32_t count;
} pqueued;

// The items array starts with capacity elements and grows by capacity (by 1
// when capacity is 0 or below). Null when memory runs out.
pqueue* pqueue_create(pqueue_compare_fn compare, void* context, int32_t capacity, int32_t direction);
// The item's final position.
int32_t pqueue_push(pqueue* queue, int32_t item);
// The top item, removed; -1 on an empty queue.
int32_t pqueue_pop(pqueue* queue);
// The top item, kept; -1 on an empty queue.
int32_t pqueue_inquire_smallest(const pqueue* queue);
// 1 for a null or empty queue.
int32_t pqueue_is_empty(const pqueue* queue);
// Frees the queue and nulls the caller's pointer; null is allowed.
void pqueue_free(pqueue** queue);

pqueued* pqueued_create(pqueue_compare_fn compare, pqueue_position_fn position, void* context, int32_t capacity,
                        int32_t direction);
int32_t pqueued_push(pqueued* queue, int32_t item);
int32_t pqueued_pop(pqueued* queue);
int32_t pqueued_inquire_top(const pqueued* queue);
int32_t pqueued_is_empty(const pqueued* queue);
// Removes the item at the position and returns it; -1 outside the heap.
int32_t pqueued_del(pqueued* queue, int32_t position);
void pqueued_free(pqueued** queue);

#ifdef __cplusplus
}
#endif
