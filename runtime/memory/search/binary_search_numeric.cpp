// Binary searches of ascending numbers; they stop at equality.
#include "runtime/memory/search/search.h"

// Looks up a number in an ascending array through search_number and turns a miss into -1, dropping
// the insert position. Among equal values the index may be any of theirs.
template <typename T>
static int32_t find_number(int32_t n, const T* values, T key) {
  int32_t position = 0;
  return search_number(values, n, key, &position) ? position : -1;
}

extern "C" int32_t binary_search_int(int32_t n, const int32_t* values, int32_t key) {
  return find_number(n, values, key);
}

extern "C" int32_t binary_search_u64(const uint64_t* values, int32_t n, uint64_t key) {
  return find_number(n, values, key);
}
