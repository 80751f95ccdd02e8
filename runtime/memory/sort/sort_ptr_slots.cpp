// Pointer sorts that tell where each pointer came from: through the
// addresses of the slots that hold the pointers.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/sort/sort_internal.h"
#include "runtime/memory/xarray/xarray.h"

#define SLOT_STACK_COUNT 32

// a and b are slot addresses; the compare gets the pointers in the slots.
static int32_t by_slot_contents(const void* a, const void* b, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(*static_cast<void* const*>(a), *static_cast<void* const*>(b));
}

extern "C" void sort_ptr_slots(int32_t n, search_item_compare_fn compare, void* const* base, void*** out) {
  for (int32_t i = 0; i < n; i++) out[i] = const_cast<void**>(base + i);
  sort_ptrs_with_data(n, by_slot_contents, reinterpret_cast<void**>(out), &compare);
}

extern "C" void sort_ptrs_with_permutation(int32_t n, search_item_compare_fn compare, void** pointers,
                                           int32_t* permutation) {
  if (n < 1) return;
  void** stack[SLOT_STACK_COUNT];
  uint64_t bytes = (uint64_t)n * sizeof(void**);
  void*** slots = n <= SLOT_STACK_COUNT      ? stack
                  : bytes > MEMMGR_MAX_BLOCK ? nullptr
                                             : static_cast<void***>(memmgr_getmem((uint32_t)bytes));
  if (slots == nullptr) return;
  sort_ptr_slots(n, compare, pointers, slots);
  if (permutation != nullptr)
    for (int32_t k = 0; k < n; k++) permutation[k] = (int32_t)(slots[k] - pointers);
  ORDER_ARRAY(n, pointers, reinterpret_cast<void**>(slots), sizeof(void*));
  if (slots != stack) memmgr_freemem(slots);
}
