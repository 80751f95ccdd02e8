// Sorts that drop duplicates from an xarray.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/sort/sort_internal.h"
#include "runtime/memory/xarray/xarray_access.h"

static int32_t by_address(const void* a, const void* b, void* unused) { return (a > b) - (a < b); }

extern "C" int32_t xar_sort_unique_ptrs(void* set, search_item_compare_fn compare) {
  void** p = reinterpret_cast<void**>(xar_load(set));
  int32_t n = xar_count(set);
  if (n < 2) return n;
  if (xar_head(reinterpret_cast<char*>(p))->elem_size != sizeof(void*)) {
    dbg_err_crash_fmt("xar_sort_unique_ptrs", "not an array of pointers");
    return n;
  }
  sort_ptrs_with_data(n, sort_compare_pair, p, &compare);
  // A repeated pointer compares equal to itself but need not lie next to its
  // twin among other equal items: each run of equal items is put in address
  // order, so repeats become neighbours, and only those are dropped.
  int32_t kept = 0;
  for (int32_t i = 0; i < n;) {
    int32_t j = i + 1;
    while (j < n && compare(p[i], p[j]) == 0) j++;
    if (j - i > 1) sort_ptrs_with_data(j - i, by_address, p + i, nullptr);
    void* previous = nullptr;
    for (int32_t m = i; m < j; m++) {
      if (m > i && p[m] == previous) continue;
      previous = p[m];
      p[kept++] = p[m];
    }
    i = j;
  }
  if (kept < n) xar_shrink(set, n - kept);
  return kept;
}

// Keeps the first of each run of equal neighbours, and drops the value -1
// when asked; returns the number kept.
static int32_t keep_distinct(int32_t* v, int32_t n, bool drop_minus_one) {
  int32_t kept = 0;
  for (int32_t i = 0; i < n; i++) {
    if (drop_minus_one && v[i] == -1) continue;
    if (kept > 0 && v[kept - 1] == v[i]) continue;
    v[kept++] = v[i];
  }
  return kept;
}

static int32_t shrink_to(int32_t** set, int32_t n, int32_t kept) {
  if (kept < n) xar_shrink(set, n - kept);
  return kept;
}

extern "C" int32_t xar_sort_unique_ints(int32_t** set) {
  if (set == nullptr) return 0;
  int32_t n = xar_count(set);
  shell_sort_ints(*set, n);
  return shrink_to(set, n, keep_distinct(*set, n, true));
}

extern "C" int32_t xar_sort_unique_ints_insertion(int32_t** set) {
  if (set == nullptr) return 0;
  int32_t* v = *set;
  int32_t n = xar_count(set);
  for (int32_t i = 1; i < n; i++) {
    int32_t x = v[i];
    int32_t j = i;
    for (; j > 0 && v[j - 1] > x; j--) v[j] = v[j - 1];
    v[j] = x;
  }
  return shrink_to(set, n, keep_distinct(v, n, false));
}

static int32_t ascending_ints(const void* a, const void* b, void* unused) { return compare_int_ptr(a, b); }

extern "C" int32_t xar_sort_unique_ints_count(int32_t** set) {
  if (set == nullptr) return 0;
  int32_t* v = *set;
  int32_t n = xar_count(set);
  bool ordered = true, repeats = false;
  for (int32_t i = 1; i < n && ordered; i++) {
    ordered = v[i - 1] <= v[i];
    repeats = repeats || v[i - 1] == v[i];
  }
  if (ordered && !repeats) return 0;
  if (!ordered) sort_items_by_ptrs(n, ascending_ints, v, sizeof(int32_t), nullptr);
  int32_t kept = keep_distinct(v, n, false);
  shrink_to(set, n, kept);
  return n - kept;
}
