// Sorting fixed-size items: their addresses are sorted, then the items are
// permuted into that order.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/ptr_quick_sort_internal.h"
#include "runtime/memory/sort/sort_internal.h"

#define SORT_STACK_ITEMS 12

int32_t sort_compare_pair(const void* a, const void* b, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(a, b);
}

// The pointers sit in stack_slots when n fits, else in a block of the
// memory manager; they are sorted with the pointer quick sort, then
// ORDER_ARRAY moves the items.
template <typename Compare>
static void sort_through(int32_t n, Compare compare, void* items, int32_t item_size, void** stack_slots,
                         int32_t stack_count) {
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
  ptr_quick_sort(0, n - 1, compare, pointers);
  ORDER_ARRAY(n, items, pointers, item_size);
  if (pointers != stack_slots) memmgr_freemem(pointers);
}

void sort_through_pointers(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size, void* context,
                           void** stack_slots, int32_t stack_count) {
  sort_through(n, ptr_compare_with_data{compare, context}, items, item_size, stack_slots, stack_count);
}

extern "C" void sort_items_by_ptrs(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size,
                                   void* context) {
  void* stack[SORT_STACK_ITEMS];
  sort_through_pointers(n, compare, items, item_size, context, stack, SORT_STACK_ITEMS);
}

extern "C" void sort_items(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size) {
  // The caller's compare is called directly, not through sort_compare_pair:
  // the same calls in the same order, one indirection fewer each.
  void* stack[SORT_STACK_ITEMS];
  sort_through(n, ptr_compare_pair{compare}, items, item_size, stack, SORT_STACK_ITEMS);
}
