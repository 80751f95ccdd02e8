// Subtraction and intersection of ascending int sets by a merge walk over
// both.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/sets/int_array_internal.h"
#include "runtime/memory/xarray/xarray_access.h"

// Walks two ascending sets with one index each, moving past the smaller value, so the work grows
// with the sum of the counts. Subtraction compacts its first set in place, intersection gathers
// its result apart before it changes the output, and the yes-or-no test stops at the first shared
// value.
#define INTERSECTION_STEP 4

extern "C" int32_t int_set_subtract(int32_t** a, const int32_t* b) {
  if (a == nullptr) {
    dbg_err_crash_fmt("int_set_subtract", "null set");
    return 0;
  }
  int32_t* values = *a;
  int32_t na = xar_count(a), nb = xar_count(&b);
  int32_t kept = 0, k = 0;
  for (int32_t i = 0; i < na; i++) {
    while (k < nb && b[k] < values[i]) k++;
    // k stays put on a match, so repeats in a are dropped too: {2, 2, 5} minus {2} leaves {5}.
    if (k < nb && b[k] == values[i]) continue;
    // kept never exceeds i, so this overwrites only values already read.
    values[kept++] = values[i];
  }
  if (kept < na) xar_shrink(a, na - kept);
  return kept;
}

extern "C" int32_t int_set_intersect(const int32_t* a, const int32_t* b, int32_t** out) {
  if (out == nullptr) {
    dbg_err_crash_fmt("int_set_intersect", "null output");
    return 0;
  }
  if (*out != nullptr &&
      xar_checked(reinterpret_cast<const char*>(*out), "int_set_intersect")->elem_size != sizeof(int32_t)) {
    dbg_err_crash_fmt("int_set_intersect", "output is not an int array");
    return 0;
  }
  int32_t na = xar_count(&a), nb = xar_count(&b);
  // Gathered apart first, since out may be a or b.
  int32_t most = na < nb ? na : nb;
  int32_t* common =
      most > 0 ? static_cast<int32_t*>(xar_alloc_global(most, sizeof(int32_t), INTERSECTION_STEP)) : nullptr;
  if (most > 0 && common == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = 0, k = 0; i < na && k < nb;) {
    if (a[i] < b[k]) {
      i++;
    } else if (b[k] < a[i]) {
      k++;
    } else {
      // Both indexes advance, so {2, 2, 3} and {2, 3} give {2, 3}.
      common[n++] = a[i];
      i++;
      k++;
    }
  }
  if (*out == nullptr) {
    *out = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), INTERSECTION_STEP));
    if (*out == nullptr) {
      xar_free(&common);
      return 0;
    }
  }
  // When out is a or b, this changes an input; from here on only common is read.
  xar_resize(out, n);
  if (n > 0) memcpy(*out, common, (size_t)n * sizeof(int32_t));
  xar_free(&common);
  return n;
}

extern "C" int32_t int_set_intersects(const int32_t* a, const int32_t* b) {
  int32_t na = xar_count(&a), nb = xar_count(&b);
  for (int32_t i = 0, k = 0; i < na && k < nb;) {
    if (a[i] < b[k])
      i++;
    else if (b[k] < a[i])
      k++;
    else
      return 1;
  }
  return 0;
}
