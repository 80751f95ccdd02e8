// Sorting fixed-size items: their addresses are sorted, then the items are
// permuted into that order.
#include "binding/startup/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/sort_internal.h"
#include "runtime/memory/xarray/xarray.h"

#define SORT_STACK_ITEMS 12

int32_t sort_compare_pair(const void* a, const void* b, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(a, b);
}

void sort_through_pointers(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size, void* context,
                           void** stack_slots, int32_t stack_count) {
  if (n < 2) return;
  if (item_size <= 0) {
    dbg_err_crash_fmt("sort_items", "invalid item size %d", item_size);
    return;
  }
  // The size is computed wide: a 32-bit product would wrap and under-allocate.
  uint64_t bytes = (uint64_t)n * sizeof(void*);
  void** pointers = n <= stack_count           ? stack_slots
                    : bytes > MEMMGR_MAX_BLOCK ? nullptr
                                               : static_cast<void**>(memmgr_getmem((uint32_t)bytes));
  if (pointers == nullptr) return;
  char* base = static_cast<char*>(items);
  for (int32_t i = 0; i < n; i++) pointers[i] = base + (size_t)i * item_size;
  sort_ptrs_with_data(n, compare, pointers, context);
  ORDER_ARRAY(n, items, pointers, item_size);
  if (pointers != stack_slots) memmgr_freemem(pointers);
}

extern "C" void sort_items_by_ptrs(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size,
                                   void* context) {
  void* stack[SORT_STACK_ITEMS];
  sort_through_pointers(n, compare, items, item_size, context, stack, SORT_STACK_ITEMS);
}

extern "C" void sort_items(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size) {
  sort_items_by_ptrs(n, sort_compare_pair, items, item_size, &compare);
}
