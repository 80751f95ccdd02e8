// Quicksort of pointer arrays with a user-data argument. Ranges of fewer
// than 10 pointers are finished by a stable insertion sort; the recursion
// takes the smaller side, so the stack depth stays logarithmic.
#include "runtime/memory/sort/ptr_quick_sort_internal.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" void quick_sort_ptrs(int32_t lo, int32_t hi, xar_ptr_compare_fn compare, void** pointers, void* data) {
  ptr_quick_sort(lo, hi, ptr_compare_with_data{compare, data}, pointers);
}

extern "C" void sort_ptrs_with_data(int32_t n, xar_ptr_compare_fn compare, void** pointers, void* data) {
  if (n > 1) quick_sort_ptrs(0, n - 1, compare, pointers, data);
}

extern "C" void sort_ptrs(int32_t n, xar_ptr_compare_fn compare, void** pointers) {
  sort_ptrs_with_data(n, compare, pointers, nullptr);
}

extern "C" void swap_pointers(void** a, void** b) {
  void* t = *a;
  *a = *b;
  *b = t;
}
