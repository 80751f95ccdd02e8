// Reordering arrays: merge of a sorted source, swap, sort and reverse.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/merge_sorted.h"
#include "runtime/memory/xarray/xarray_access.h"

// Merges, swaps, sorts and reverses fixed-size elements. Merging and sorting take the address of
// the variable holding the array, which lets a merge replace the array; xar_swap takes the data
// pointer itself, and arr_reverse works on plain memory with an explicit count and size.
static int32_t by_pair(const void* a, const void* b, void* compare) {
  return (*static_cast<xar_compare_fn*>(compare))(a, b);
}

extern "C" int32_t xar_merge_into(void* array, const void* source, xar_compare_fn compare) {
  const char* target = xar_load(array);
  if (target == nullptr || xar_count(&source) == 0) return xar_count(array);
  char* merged = nullptr;
  // The context is the address of the local compare, which by_pair dereferences; it is needed only
  // during this call.
  merge_sorted_xarrays_copy(target, source, by_pair, &compare, &merged, nullptr);
  // Out of memory: the old array stays.
  if (merged == nullptr) return xar_count(array);
  // The merge reads the old array, so that is freed only once the merged copy exists.
  xar_free(array);
  xar_store(array, merged);
  return xar_count(array);
}

extern "C" void xar_swap(void* data, int32_t i, int32_t j) {
  int32_t count = xar_count(&data);
  if (i < 0 || i >= count || j < 0 || j >= count) {
    dbg_err_crash_fmt("xar_swap", "Invalid request");
    return;
  }
  int32_t size = xar_head(static_cast<char*>(data))->elem_size;
  if (i != j)
    swap_blocks(static_cast<char*>(data) + (size_t)i * size, static_cast<char*>(data) + (size_t)j * size, size);
}

extern "C" int32_t xar_sort(void* array, xar_compare_fn compare) {
  char* data = xar_load(array);
  int32_t count = xar_count(array);
  if (count > 1) sort_items(count, compare, data, xar_head(data)->elem_size);
  return count;
}

extern "C" int32_t arr_reverse(void* data, int32_t count, int32_t elem_size) {
  if (data == nullptr || count <= 1) return 1;
  char* base = static_cast<char*>(data);
  // Five elements take two swaps, 0 with 4 and 1 with 3, and the middle one stays.
  for (int32_t i = 0, j = count - 1; i < j; i++, j--)
    swap_blocks(base + (size_t)i * elem_size, base + (size_t)j * elem_size, elem_size);
  return 1;
}
