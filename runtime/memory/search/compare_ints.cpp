// The ascending order of ints, by value and by address.
#include "runtime/memory/search/search.h"

extern "C" int32_t compare_int(int32_t a, int32_t b) { return (a > b) - (a < b); }

extern "C" int32_t compare_int_ptr(const void* a, const void* b) {
  return compare_int(*static_cast<const int32_t*>(a), *static_cast<const int32_t*>(b));
}
