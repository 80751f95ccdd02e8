// Sorts of ints, items, pointers and huge arrays, the in-place permutation
// into a sorted order, rotation, and sorts that drop duplicates.
//
// "set" arguments of the xar_sort_* functions are the address of the
// caller's element-0 pointer, as for xar_sort; other arrays are data pointers.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/xarray.h"

#ifdef __cplusplus
extern "C" {
#endif

// compare(a, b, context, 0): the fourth argument is always 0.
typedef int32_t (*sort_stable_compare_fn)(const void* a, const void* b, void* context, int32_t flag);
// The address of the pointer at the index.
typedef void** (*sort_index_accessor_fn)(int32_t index);

// Ascending, in place, shell sort with gaps n / 2, n / 4, ..., 1.
void shell_sort_ints(int32_t* values, int32_t n);
void shell_sort_u64(uint64_t* values, int32_t n);
void xar_sort_ints(int32_t** set);

// n fixed-size items in place: their addresses are sorted with
// sort_ptrs_with_data, then ORDER_ARRAY moves the items. Not stable.
void sort_items(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size);
void sort_items_by_ptrs(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size, void* context);
// As sort_items, keeping equal items in their order of input. A null compare
// stops the process.
void sort_items_stable(int32_t n, sort_stable_compare_fn compare, void* items, int32_t item_size, void* context);
void sort_items_stable_simple(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size);

// n 8-byte values in place; compare(value a, value b, context) gets the
// values themselves.
void sort_values_with_context(int32_t n, search_context_compare_fn compare, void* context, void* values);
// n doubles ascending (NaNs are placed last).
void sort_doubles(int32_t n, double* values);
// Points of 3 doubles, lexicographic with coordinates within the tolerance
// equal. With out, out receives the n point addresses in order and the
// points stay; without it the points are sorted in place.
void sort_points_tol(int32_t n, double* points, double** out, double tolerance);

// out receives the addresses of base's n pointer slots ordered by
// compare(pointer a, pointer b); base stays.
void sort_ptr_slots(int32_t n, search_item_compare_fn compare, void* const* base, void*** out);
// Sorts the pointers; permutation (optional, n ints) gets, for each new
// position, the item's old index.
void sort_ptrs_with_permutation(int32_t n, search_item_compare_fn compare, void** pointers, int32_t* permutation);
// Sorts the n pointers at accessor(0) ... accessor(n - 1) with compare(a, b)
// on the pointers.
void quick_sort_indexed(int32_t n, search_item_compare_fn compare, sort_index_accessor_fn accessor);

// harray sorts; harray is the address of the caller's chunk-list pointer.
void har_sort_ptrs(void* harray, search_item_compare_fn compare);
void har_sort_items(void* harray, search_item_compare_fn compare, int32_t item_size);

// Permutes the n items in place so that item k holds what pointers[k] pointed
// at; afterwards pointers[k] points at item k. Bad input and pointers that are
// no item addresses are reported ("ORDER_ARRAY") and never followed outside
// the items.
void ORDER_ARRAY(int32_t n, void* items, void** pointers, int32_t item_size);

// Moves the first k of n items to the end. 1 on success; 0 for a null array,
// k outside [0, n) or a failed allocation.
int32_t array_rotate(void* items, int32_t item_size, int32_t k, int32_t n);

// Sorts a pointer xarray and drops repeated pointers; returns the new count.
int32_t xar_sort_unique_ptrs(void* set, search_item_compare_fn compare);
// Sorts ascending and keeps one of each value, dropping -1; returns the new
// count.
int32_t xar_sort_unique_ints(int32_t** set);
// Insertion sort, then adjacent duplicates dropped; returns the new count.
int32_t xar_sort_unique_ints_insertion(int32_t** set);
// Sorts unless already ascending, then keeps the first of each run of equal
// values; returns how many were removed.
int32_t xar_sort_unique_ints_count(int32_t** set);

// Sorts pointers[lo..hi] (inclusive).
void quick_sort_ptrs(int32_t lo, int32_t hi, xar_ptr_compare_fn compare, void** pointers, void* data);
void sort_ptrs_with_data(int32_t n, xar_ptr_compare_fn compare, void** pointers, void* data);
void sort_ptrs(int32_t n, xar_ptr_compare_fn compare, void** pointers);
void swap_pointers(void** a, void** b);

#ifdef __cplusplus
}
#endif
