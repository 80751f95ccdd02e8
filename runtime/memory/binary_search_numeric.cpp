// Binary searches of ascending numbers; they stop at equality.
#include "runtime/memory/search.h"

// Both searches halve the closed range lo to hi and give the index of an equal item, not
// necessarily the first, or -1. With n of 0, hi starts at -1 and nothing is read.
extern "C" int32_t binary_search_int(int32_t n, const int32_t* values, int32_t key) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (key < values[mid])
      hi = mid - 1;
    else if (key > values[mid])
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

extern "C" int32_t binary_search_u64(const uint64_t* values, int32_t n, uint64_t key) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (key < values[mid])
      hi = mid - 1;
    else if (key > values[mid])
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}
