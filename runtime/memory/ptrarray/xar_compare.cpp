// Comparison of two arrays.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

// Orders two arrays by shape before contents: xar_compare settles null pointers through
// check_pointers, then compares element sizes, then counts, and only then the elements.
// check_pointers expects at least one null; given two non-null pointers it reports an error and
// returns 0.
extern "C" int32_t check_pointers(const void* p, const void* q) {
  if (p == nullptr && q == nullptr) return 0;
  if (p == nullptr) return -1;
  if (q == nullptr) return 1;
  dbg_err_crash_fmt("check_pointers", "neither pointers are null");
  return 0;
}

extern "C" int32_t xar_compare(const void* a, const void* b, xar_elem_compare_fn compare, void* data) {
  if (a == nullptr || b == nullptr) return check_pointers(a, b);
  const char* x = static_cast<const char*>(a);
  const char* y = static_cast<const char*>(b);
  xar_header* hx = xar_checked(x, "xar_compare");
  xar_header* hy = xar_checked(y, "xar_compare");
  if (hx->elem_size != hy->elem_size) return (int32_t)hx->elem_size - (int32_t)hy->elem_size;
  // The shorter array comes first whatever it holds: counts 2 and 5 give -3.
  if (hx->count != hy->count) return hx->count - hy->count;
  size_t size = hx->elem_size;
  // Byte order need not be numeric order: on a little-endian machine the int 256 sorts before 1.
  if (compare == nullptr) return memcmp(x, y, (size_t)hx->count * size);
  for (int32_t i = 0; i < hx->count; i++) {
    int32_t r = compare(x + (size_t)i * size, y + (size_t)i * size, data);
    if (r != 0) return r;
  }
  return 0;
}

extern "C" int32_t xar_compare_bytes(const void* a, const void* b) { return xar_compare(a, b, nullptr, nullptr); }
