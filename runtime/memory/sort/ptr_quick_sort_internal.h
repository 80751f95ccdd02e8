// The quick sort of pointer arrays, written once over the way the compare
// is called, so that a two-argument compare is called directly instead of
// through an adapter.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/xarray.h"

// compare(a, b, data), the form quick_sort_ptrs takes.
struct ptr_compare_with_data {
  xar_ptr_compare_fn compare;
  void* data;
  int32_t operator()(const void* a, const void* b) const { return compare(a, b, data); }
};

// compare(a, b), the form sort_items takes.
struct ptr_compare_pair {
  search_item_compare_fn compare;
  int32_t operator()(const void* a, const void* b) const { return compare(a, b); }
};

// Each element moves left past every element that it compares below, so
// equal elements keep their order.
template <typename Compare>
static void ptr_insertion_sort(int32_t lo, int32_t hi, Compare compare, void** p) {
  for (int32_t i = lo + 1; i <= hi; i++) {
    void* item = p[i];
    int32_t j = i;
    while (j > lo && compare(item, p[j - 1]) < 0) {
      p[j] = p[j - 1];
      j--;
    }
    p[j] = item;
  }
}

// Sorts p[lo..hi]: while 10 or more remain, partitions around the pointer
// in the middle, recurses into the smaller side and loops on the larger;
// the rest is finished by insertion. The scans stop at the pivot itself, so
// they never run off the range.
template <typename Compare>
static void ptr_quick_sort(int32_t lo, int32_t hi, Compare compare, void** p) {
  while (hi - lo >= 9) {
    void* pivot = p[lo + (hi - lo) / 2];
    int32_t i = lo, j = hi;
    do {
      while (p[i] != pivot && compare(p[i], pivot) < 0) i++;
      while (p[j] != pivot && compare(pivot, p[j]) < 0) j--;
      if (i <= j) {
        void* t = p[i];
        p[i] = p[j];
        p[j] = t;
        i++;
        j--;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      ptr_quick_sort(lo, j, compare, p);
      lo = i;
    } else {
      ptr_quick_sort(i, hi, compare, p);
      hi = j;
    }
  }
  ptr_insertion_sort(lo, hi, compare, p);
}
