// Sorted search and insertion in an array; the comparison is called as
// compare(user data, element, key) and is negative when the element comes
// before the key.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/xarray_access.h"

struct key_search {
  xar_key_compare_fn compare;
  void* data;
};

// The binary search wants the key's order relative to the element.
static int32_t key_first(const void* key, const void* element, void* search) {
  key_search* s = static_cast<key_search*>(search);
  int32_t r = s->compare(s->data, element, key);
  return r < 0 ? 1 : r > 0 ? -1 : 0;
}

extern "C" int32_t xar_sorted_find_w_start(const void* array, xar_key_compare_fn compare, const void* key, void* data,
                                           int32_t start, int32_t* index) {
  const char* elements = xar_load(array);
  int32_t count = xar_count(array);
  if (start != 0 && (start < 0 || start >= count)) {
    dbg_err_crash_fmt("xar_sorted_find_w_start", "invalid start index!");
    // A negative start would search before the elements: nothing is found.
    if (start < 0) {
      *index = 0;
      return 0;
    }
  }
  int32_t n = count - start;
  size_t size = elements != nullptr ? xar_head(elements)->elem_size : 0;
  key_search s = {compare, data};
  return binary_search_array_data(n, key_first, (int32_t)size, key, n > 0 ? elements + (size_t)start * size : nullptr,
                                  index, &s);
}

extern "C" int32_t xar_sorted_find(const void* array, xar_key_compare_fn compare, const void* key, void* data,
                                   int32_t* index) {
  return xar_sorted_find_w_start(array, compare, key, data, 0, index);
}

extern "C" int32_t xar_sorted_insert(void* array, xar_key_compare_fn compare, const void* element, void* data,
                                     int32_t allow_duplicates, int32_t* index) {
  int32_t at = 0;
  int32_t found = xar_sorted_find(array, compare, element, data, &at);
  if (index != nullptr) *index = at;
  if (found && !allow_duplicates) return 0;
  return xar_insert(array, at, 1, element) != nullptr;
}
