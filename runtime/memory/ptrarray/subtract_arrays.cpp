// Removal from a sorted array of every element of another sorted array.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

// Walks the sorted source once and searches the array only from start onwards, since later source
// elements belong at or after that position. The search reports its position relative to start,
// hence the addition. After a removal start stays put, because the next element has moved into
// that index.
extern "C" int32_t subtract_arrays(void* array, const void* source, xar_key_compare_fn compare) {
  if (array == nullptr || source == nullptr) {
    dbg_err_crash_fmt("subtract_arrays", "Invalid Input");
    return xar_count(array);
  }
  const char* from = static_cast<const char*>(source);
  int32_t n = xar_count(&from);
  size_t size = xar_head(from)->elem_size;
  int32_t start = 0;
  for (int32_t i = 0; i < n && start < xar_count(array); i++) {
    int32_t relative = 0;
    int32_t found = xar_sorted_find_w_start(array, compare, from + (size_t)i * size, nullptr, start, &relative);
    start += relative;
    if (found) xar_remove(array, start, 1);
  }
  return xar_count(array);
}
