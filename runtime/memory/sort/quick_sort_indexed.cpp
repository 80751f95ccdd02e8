// Quick sort of pointers reached through an accessor, for pointer arrays
// that are not one block. Ranges of fewer than 10 pointers are finished by
// insertion, which keeps equal pointers in order; the recursion takes the
// smaller part and loops on the larger, so the stack depth stays logarithmic.
#include "runtime/memory/sort/sort_internal.h"

static void swap_at(void** a, void** b) {
  void* t = *a;
  *a = *b;
  *b = t;
}

static void insertion_sort(int32_t start, int32_t end, search_item_compare_fn compare, sort_access_fn access,
                           void* context) {
  for (int32_t i = start + 1; i <= end; i++)
    for (int32_t j = i; j > start; j--) {
      void** here = access(context, j);
      void** before = access(context, j - 1);
      if (compare(*here, *before) >= 0) break;
      swap_at(here, before);
    }
}

void quick_sort_indexed_range(int32_t start, int32_t end, search_item_compare_fn compare, sort_access_fn access,
                              void* context) {
  while (end - start >= 9) {
    void* pivot = *access(context, start + (end - start) / 2);
    int32_t i = start, j = end;
    do {
      // The scans stop at the pivot itself, so they never leave the range.
      for (void** p = access(context, i); *p != pivot && compare(*p, pivot) < 0; p = access(context, ++i)) {
      }
      for (void** p = access(context, j); *p != pivot && compare(pivot, *p) < 0; p = access(context, --j)) {
      }
      if (i <= j) {
        swap_at(access(context, i), access(context, j));
        i++;
        j--;
      }
    } while (i <= j);
    if (j - start < end - i) {
      quick_sort_indexed_range(start, j, compare, access, context);
      start = i;
    } else {
      quick_sort_indexed_range(i, end, compare, access, context);
      end = j;
    }
  }
  insertion_sort(start, end, compare, access, context);
}

static void** through_accessor(void* accessor, int32_t index) {
  return (*static_cast<sort_index_accessor_fn*>(accessor))(index);
}

extern "C" void quick_sort_indexed(int32_t n, search_item_compare_fn compare, sort_index_accessor_fn accessor) {
  if (n > 1) quick_sort_indexed_range(0, n - 1, compare, through_accessor, &accessor);
}
