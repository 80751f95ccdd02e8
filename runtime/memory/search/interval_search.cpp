// The interval of an ascending table that holds a value.
#include "runtime/memory/search/search.h"

extern "C" int32_t interval_search(int32_t n, const double* values, double x) {
  if (n < 1 || x < values[0]) return -1;
  if (x > values[n - 1]) return n - 1;
  // values[0] <= x; the answer is the last i in [0, n - 2] with
  // values[i] <= x, and x equal to the last value falls into the last
  // interval.
  return search_partition(n - 2, [&](int32_t i) { return values[i + 1] <= x; });
}
