// Sorted sets of doubles in which values within a tolerance count as one.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray_access.h"

#define DOUBLE_SET_STEP 2

static bool usable(double** set, const char* name) {
  if (set == nullptr) {
    dbg_err_crash_fmt(name, "null set");
    return false;
  }
  if (*set == nullptr) {
    *set = static_cast<double*>(xar_alloc_global(0, sizeof(double), DOUBLE_SET_STEP));
    return *set != nullptr;
  }
  if (xar_checked(reinterpret_cast<const char*>(*set), name)->elem_size != sizeof(double)) {
    dbg_err_crash_fmt(name, "not a set of doubles");
    return false;
  }
  return true;
}

extern "C" int32_t double_set_insert_tol(double x, double** set, double tolerance) {
  if (!usable(set, "double_set_insert_tol")) return 0;
  const double* values = *set;
  int32_t n = xar_count(set);
  // The first i with x < values[i] + tolerance; the sums rise with i.
  const int32_t lo = search_partition(n, [&](int32_t i) { return !(x < values[i] + tolerance); });
  if (lo < n && !(x < values[lo] - tolerance)) return 0;
  return xar_insert(set, lo, 1, &x) != nullptr;
}

extern "C" int32_t double_set_insert(double x, double** set) {
  return double_set_insert_tol(x, set, SORTED_SET_TOLERANCE);
}

extern "C" int32_t xar_merge_doubles_tol(double** set, const double* values, int32_t n, double tolerance) {
  if (n <= 0 || values == nullptr) return set != nullptr ? xar_count(set) : 0;
  if (!usable(set, "xar_merge_doubles_tol")) return set != nullptr ? xar_count(set) : 0;
  int32_t i = 0, k = 0;
  while (k < n) {
    int32_t count = xar_count(set);
    if (i >= count) {
      xar_append_inline(set, n - k, values + k);
      break;
    }
    double here = (*set)[i];
    double v = values[k];
    if (here < v - tolerance) {
      i++;
    } else if (here > v + tolerance) {
      // The run of values that lie more than the tolerance below the set's
      // value goes in before it.
      int32_t j = k + 1;
      while (j < n && values[j] < here - tolerance) j++;
      if (xar_insert(set, i, j - k, values + k) == nullptr) break;
      i += j - k;
      k = j;
    } else {
      k++;  // present within the tolerance
    }
  }
  return xar_count(set);
}
