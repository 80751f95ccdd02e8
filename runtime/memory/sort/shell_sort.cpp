// Shell sorts of ints and unsigned 64-bit values: gaps n / 2, n / 4, ..., 1,
// each gap chain sorted by insertion.
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"

template <typename T>
static void shell_sort(T* values, int32_t n) {
  for (int32_t gap = n / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < n; i++)
      for (int32_t j = i - gap; j >= 0 && values[j] > values[j + gap]; j -= gap) {
        T t = values[j];
        values[j] = values[j + gap];
        values[j + gap] = t;
      }
}

extern "C" void shell_sort_ints(int32_t* values, int32_t n) { shell_sort(values, n); }

extern "C" void shell_sort_u64(uint64_t* values, int32_t n) { shell_sort(values, n); }

extern "C" void xar_sort_ints(int32_t** set) {
  if (set != nullptr) shell_sort_ints(*set, xar_count(set));
}
