// Binary searches with insert positions and merges of sorted arrays.
//
// Compare functions return a negative int when the first argument comes
// first, 0 when equal and positive otherwise; searches call compare(key,
// item). An insert position is the index at which a missing key would be
// inserted to keep the order; for a present key it is the index of the match
// found (one of several equal items, not necessarily the first).
//
// Misuse (a bad count, a null table) is reported through dbg_err_crash_fmt,
// which stays silent unless switched on, and gives the neutral result.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*search_key_compare_fn)(const void* key, const void* item, void* data);
typedef int32_t (*search_item_compare_fn)(const void* a, const void* b);
typedef int32_t (*search_context_compare_fn)(const void* a, const void* b, void* context);
// The context comes first and plays the key.
typedef int32_t (*search_context_key_fn)(void* context, const void* item);

// -1, 0 or 1; the second takes addresses (for sort_items and the like).
int32_t compare_int(int32_t a, int32_t b);
int32_t compare_int_ptr(const void* a, const void* b);

// n items of item_size bytes; compare(key, item address, data). 1 when found;
// *position is the match or the insert position (0 for n < 1).
int32_t binary_search_array_data(int32_t n, search_key_compare_fn compare, int32_t item_size, const void* key,
                                 const void* items, int32_t* position, void* data);
// The same with compare(key, item address).
int32_t binary_search_array(int32_t n, search_item_compare_fn compare, int32_t item_size, const void* key,
                            const void* items, int32_t* position);
// The index of a match, or -1.
int32_t binary_search_array_index(int32_t n, search_item_compare_fn compare, int32_t item_size, const void* key,
                                  const void* items);

// n item pointers; compare(key, item pointer).
int32_t binary_search_ptrs(int32_t n, search_item_compare_fn compare, const void* key, void* const* pointers,
                           int32_t* position);
int32_t binary_search_ptrs_index(int32_t n, search_item_compare_fn compare, const void* key, void* const* pointers);

// n items; compare(context, item address). The index of a match, or -1.
int32_t binary_search_with_context(int32_t n, search_context_key_fn compare, void* context, const void* items,
                                   int32_t item_size);

// Ascending values; the index of a match, or -1. Note the argument orders.
int32_t binary_search_int(int32_t n, const int32_t* values, int32_t key);
int32_t binary_search_u64(const uint64_t* values, int32_t n, uint64_t key);

// slots: n addresses of pointer slots of base, sorted (see sort_ptr_slots);
// compare(context, pointer held in the slot). The matching slot's index in
// base, or -1 (also for a null base or slots).
int32_t binary_search_slots(int32_t n, search_context_key_fn compare, void* context, void* const* base,
                            void* const* const* slots);

// n ascending values: -1 below the first, n - 1 above the last, else the i
// with values[i] <= x < values[i + 1]; the last interval also takes x equal to
// the last value. -1 for n < 1.
int32_t interval_search(int32_t n, const double* values, double x);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The halving behind every search of this header, for callers with an
// inline compare. compare(i) orders the key against item i of [0, n): negative
// when the key comes first, 0 when equal. Halves over lo = 0, hi = n - 1 and
// stops at the first equal item it meets (one of several equal items, not
// necessarily the first). 1 when found; *position is the match or the insert
// position (0 for n < 1).
template <typename Compare>
inline int32_t search_halving(int32_t n, const Compare& compare, int32_t* position) {
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t r = compare(mid);
    if (r == 0) {
      *position = mid;
      return 1;
    }
    if (r < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // Missing: lo is one past the last item below the key.
  *position = lo;
  return 0;
}

// The halving over ascending numbers, compared as numbers: 1 when the key
// is found; *position is the match or the insert position.
template <typename T>
inline int32_t search_number(const T* values, int32_t n, T key, int32_t* position) {
  return search_halving(
      n, [&](int32_t i) { return key < values[i]   ? -1
                                 : key > values[i] ? 1
                                                   : 0; }, position);
}

// The partition point of [0, n) under a predicate that holds for a first run
// of items and then no more: the index of the first item for which below(i)
// is false (n when it holds throughout, 0 for n < 1).
template <typename Below>
inline int32_t search_partition(int32_t n, const Below& below) {
  int32_t position = 0;
  search_halving(
      n, [&](int32_t i) { return below(i) ? 1 : -1; }, &position);
  return position;
}
#endif
