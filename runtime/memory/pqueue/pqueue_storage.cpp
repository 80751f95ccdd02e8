// The items array of the priority queues: an int xarray whose count is the
// queue's capacity.
#include "runtime/memory/pqueue/pqueue_internal.h"
#include "runtime/memory/xarray/xarray.h"

bool heap_items_make(int32_t capacity, int32_t** items, int32_t* made_capacity) {
  int32_t count = capacity > 0 ? capacity : 0;
  int32_t step = capacity > 0 ? capacity : 1;
  *items = static_cast<int32_t*>(xar_alloc_global(count, sizeof(int32_t), step));
  *made_capacity = count;
  return *items != nullptr;
}

bool heap_items_grow(int32_t** items, int32_t* capacity) {
  if (xar_extend(items, 1) == nullptr) return false;
  *capacity += 1;
  return true;
}
