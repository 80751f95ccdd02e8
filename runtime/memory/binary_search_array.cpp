// Binary search with insert position: halves over lo = 0, hi = n - 1; among
// equal items it finds one of them, not necessarily the first.
#include "runtime/memory/search.h"

extern "C" int32_t binary_search_array_data(int32_t n, search_key_compare_fn compare,
                                            int32_t item_size, const void* key,
                                            const void* items, int32_t* position, void* data) {
  if (n < 1) {
    *position = 0;
    return 0;
  }
  const char* base = static_cast<const char*>(items);
  int32_t lo = 0, hi = n - 1, mid = 0, r = 0;
  do {
    mid = lo + (hi - lo) / 2;
    r = compare(key, base + (size_t)mid * item_size, data);
    if (r <= 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  } while (r != 0 && hi >= lo);
  *position = r > 0 ? mid + 1 : mid;
  return r == 0;
}
