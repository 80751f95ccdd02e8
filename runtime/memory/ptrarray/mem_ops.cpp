// Small memory and compare operations of the array library.
#include <string.h>

#include "runtime/memory/ptrarray/ptrarray.h"

extern "C" void* mem_move(void* destination, const void* source, int32_t length) {
  // A length of 0 or below moves nothing (as size_t it would be huge).
  if (length > 0) memmove(destination, source, (size_t)length);
  return destination;
}

extern "C" int32_t mem_compare_signed(const void* a, const void* b, int32_t n) {
  const signed char* x = static_cast<const signed char*>(a);
  const signed char* y = static_cast<const signed char*>(b);
  for (int32_t i = 0; i < n; i++) {
    if (x[i] != y[i]) return (int32_t)x[i] - (int32_t)y[i];
  }
  return 0;
}

extern "C" int32_t compare_u64(uint64_t a, uint64_t b) { return (a > b) - (a < b); }

extern "C" int32_t compare_u64_ptr(const uint64_t* a, const uint64_t* b) { return compare_u64(*a, *b); }

extern "C" int32_t ptr_equal(const void* a, const void* b) { return a == b; }

extern "C" int32_t ptr_target_equal(const void* const* a, const void* const* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}
