// Quicksort of pointer arrays with a user-data argument. Ranges of fewer
// than 10 pointers are finished by a stable insertion sort; the recursion
// takes the smaller side, so the stack depth stays logarithmic.
#include "runtime/memory/xarray/xarray.h"

static void insertion_sort(int32_t lo, int32_t hi, xar_ptr_compare_fn compare, void** p, void* data) {
  for (int32_t i = lo + 1; i <= hi; i++) {
    void* item = p[i];
    int32_t j = i;
    while (j > lo && compare(item, p[j - 1], data) < 0) {
      p[j] = p[j - 1];
      j--;
    }
    p[j] = item;
  }
}

extern "C" void quick_sort_ptrs(int32_t lo, int32_t hi, xar_ptr_compare_fn compare, void** pointers, void* data) {
  while (hi - lo >= 9) {
    void* pivot = pointers[lo + (hi - lo) / 2];
    int32_t i = lo, j = hi;
    do {
      // The scans stop at the pivot itself, so they never run off the range.
      while (pointers[i] != pivot && compare(pointers[i], pivot, data) < 0) i++;
      while (pointers[j] != pivot && compare(pivot, pointers[j], data) < 0) j--;
      if (i <= j) {
        void* t = pointers[i];
        pointers[i] = pointers[j];
        pointers[j] = t;
        i++;
        j--;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      quick_sort_ptrs(lo, j, compare, pointers, data);
      lo = i;
    } else {
      quick_sort_ptrs(i, hi, compare, pointers, data);
      hi = j;
    }
  }
  insertion_sort(lo, hi, compare, pointers, data);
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
