// The interval of an ascending table that holds a value.
#include "runtime/memory/search.h"

extern "C" int32_t interval_search(int32_t n, const double* values, double x) {
  if (n < 1 || x < values[0]) return -1;
  if (x > values[n - 1]) return n - 1;
  // values[lo] <= x holds throughout; the answer lies in [0, n - 2], and x
  // equal to the last value falls into the last interval.
  int32_t lo = 0, hi = n - 2;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo + 1) / 2;
    if (values[mid] <= x)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo < 0 ? 0 : lo;
}
