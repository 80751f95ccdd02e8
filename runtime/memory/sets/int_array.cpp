// Linear lookups and comparisons of int arrays.
#include "runtime/memory/sets/int_array_internal.h"

#include "runtime/memory/xarray/xarray_access.h"

static int32_t count_of(const int32_t* set) { return xar_count(&set); }

extern "C" int32_t xar_find_int(int32_t value, const int32_t* set) {
  int32_t n = count_of(set);
  for (int32_t i = 0; i < n; i++)
    if (set[i] == value) return i;
  return -1;
}

extern "C" int32_t xar_contains_int(int32_t value, const int32_t* set) { return xar_find_int(value, set) >= 0; }

extern "C" int32_t xar_fill_int(int32_t* set, int32_t value) {
  int32_t n = count_of(set);
  for (int32_t i = 0; i < n; i++) set[i] = value;
  return n;
}

extern "C" int32_t xar_int_subset(const int32_t* a, const int32_t* b) {
  int32_t na = count_of(a), nb = count_of(b);
  if (nb < na) return 0;
  // Both ascending: one walk; repeated values of a match the same value of b.
  int32_t k = 0;
  for (int32_t i = 0; i < na; i++) {
    while (k < nb && b[k] < a[i]) k++;
    if (k == nb || b[k] != a[i]) return 0;
  }
  return 1;
}

extern "C" int32_t xar_int_compare_by_count(const int32_t* a, const int32_t* b) {
  int32_t na = count_of(a), nb = count_of(b);
  if (na != nb) return nb - na;  // counts are never negative: no overflow
  for (int32_t i = 0; i < na; i++)
    // The sign of b[i] - a[i], without the subtraction that overflows.
    if (a[i] != b[i]) return compare_int(b[i], a[i]);
  return 0;
}

extern "C" int32_t int_array_compare(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  int32_t n = na < nb ? na : nb;
  for (int32_t i = 0; i < n; i++)
    if (a[i] != b[i]) return compare_int(a[i], b[i]);
  return compare_int(na, nb);
}

extern "C" int32_t xar_int_compare(const int32_t* a, const int32_t* b) {
  return int_array_compare(a, count_of(a), b, count_of(b));
}

extern "C" int32_t int_array_is_prefix(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  if (na < 0 || na >= nb) return 0;
  for (int32_t i = 0; i < na; i++)
    if (a[i] != b[i]) return 0;
  return 1;
}
