// Doubles compared with a tolerance.
#include <math.h>

#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sets/double_tol.h"

// Compares doubles so that nearly equal values count as equal, and uses that order for a binary
// search. find_double_tol passes the address of its tolerance through the search to by_tolerance,
// which hands it to compare_double_tol.
#define DEFAULT_TOLERANCE 1e-9

extern "C" int32_t compare_double_tol(const double* value, const double* element, const double* tolerance) {
  // The bound is exclusive: with a tolerance of 0 even identical values do not compare equal.
  if (fabs(*value - *element) < *tolerance) return 0;
  return *value > *element ? 1 : -1;
}

extern "C" int32_t compare_doubles_1e9(const double* a, const double* b) {
  if (fabs(*a - *b) <= DEFAULT_TOLERANCE) return 0;
  return *a > *b ? 1 : -1;
}

static int32_t by_tolerance(const void* key, const void* item, void* tolerance) {
  return compare_double_tol(static_cast<const double*>(key), static_cast<const double*>(item),
                            static_cast<const double*>(tolerance));
}

extern "C" int32_t find_double_tol(int32_t n, const double* values, double value, double tolerance, int32_t* index) {
  // Written as a negation so that a NaN tolerance is also replaced by the default, as are zero and
  // negative ones.
  if (!(tolerance > DEFAULT_TOLERANCE)) tolerance = DEFAULT_TOLERANCE;
  return binary_search_array_data(n, by_tolerance, sizeof(double), &value, values, index, &tolerance);
}
