// Sorts of 8-byte values, of doubles and of points with a tolerance.
#include <math.h>

#include "runtime/memory/sort/sort.h"
#include "runtime/memory/sort/sort_internal.h"
#include "runtime/memory/xarray/xarray.h"

#define SORT_STACK_DOUBLES 32
#define POINT_COORDINATES 3

extern "C" void sort_values_with_context(int32_t n, search_context_compare_fn compare, void* context, void* values) {
  // The values are pointer-sized, so the pointer sort orders them directly
  // and the compare sees the values themselves.
  sort_ptrs_with_data(n, compare, static_cast<void**>(values), context);
}

// Ascending, with NaNs last, so that the order stays a total one.
static int32_t ascending(const void* a, const void* b, void* unused) {
  double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return (int32_t)isnan(x) - (int32_t)isnan(y);
}

extern "C" void sort_doubles(int32_t n, double* values) {
  void* stack[SORT_STACK_DOUBLES];
  sort_through_pointers(n, ascending, values, sizeof(double), nullptr, stack, SORT_STACK_DOUBLES);
}

// Lexicographic; coordinates that differ by at most the tolerance are equal.
static int32_t point_order(const void* a, const void* b, void* tolerance) {
  const double* p = static_cast<const double*>(a);
  const double* q = static_cast<const double*>(b);
  double t = *static_cast<const double*>(tolerance);
  for (int32_t i = 0; i < POINT_COORDINATES; i++) {
    if (fabs(p[i] - q[i]) <= t) continue;
    return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

extern "C" void sort_points_tol(int32_t n, double* points, double** out, double tolerance) {
  if (out == nullptr) {
    sort_items_by_ptrs(n, point_order, points, POINT_COORDINATES * sizeof(double), &tolerance);
    return;
  }
  for (int32_t i = 0; i < n; i++) out[i] = points + (size_t)i * POINT_COORDINATES;
  sort_ptrs_with_data(n, point_order, reinterpret_cast<void**>(out), &tolerance);
}
