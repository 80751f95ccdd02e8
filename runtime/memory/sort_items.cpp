// Sorting fixed-size items: their addresses are sorted, then the items are
// permuted into that order.
#include "runtime/memory/memmgr.h"
#include "runtime/memory/search.h"
#include "runtime/memory/xarray.h"

#define SORT_STACK_ITEMS 12

// The data argument holds the address of the caller's compare, since a function pointer has no
// portable conversion to void*.
static int32_t by_item(const void* a, const void* b, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(a, b);
}

extern "C" void sort_items(int32_t n, search_item_compare_fn compare, void* items,
                           int32_t item_size) {
  if (n < 2) return;
  void* small[SORT_STACK_ITEMS];
  void** pointers = n <= SORT_STACK_ITEMS
                        ? small
                        : static_cast<void**>(memmgr_getmem((uint32_t)n * sizeof(void*)));
  // When the allocation fails, the items keep their input order.
  if (pointers == nullptr) return;
  char* base = static_cast<char*>(items);
  for (int32_t i = 0; i < n; i++) pointers[i] = base + (size_t)i * item_size;
  sort_ptrs_with_data(n, by_item, pointers, &compare);
  // For items 30, 10, 20 the sorted pointers address items 1, 2, 0; ORDER_ARRAY follows that cycle
  // with 30 held aside.
  ORDER_ARRAY(n, items, pointers, item_size);
  if (pointers != small) memmgr_freemem(pointers);
}
