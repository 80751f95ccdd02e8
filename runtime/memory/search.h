// Searching, sorting and merging over plain arrays and xarrays.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*search_key_compare_fn)(const void* key, const void* item, void* data);
typedef int32_t (*search_item_compare_fn)(const void* a, const void* b);
typedef int32_t (*search_context_compare_fn)(const void* a, const void* b, void* context);

// Binary search of n items for key; 1 when found. *position is the match
// found, or the index at which the key would be inserted.
int32_t binary_search_array_data(int32_t n, search_key_compare_fn compare, int32_t item_size,
                                 const void* key, const void* items, int32_t* position,
                                 void* data);

// Merges two sorted xarrays (data pointers; either may be null) into a new
// xarray of copies stored in *out; equal elements come out once, a's first.
// With results, *results gets an int xarray of the compare result behind
// each output element. Returns the output count.
int32_t merge_sorted_xarrays_copy(const void* a, const void* b, search_context_compare_fn compare,
                                  void* context, void* out, void* results);

// Sorts n items of the given size in place.
void sort_items(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size);

// Permutes the n items in place so that item k holds what pointers[k] pointed
// at; afterwards pointers[k] points at item k.
void ORDER_ARRAY(int32_t n, void* items, void** pointers, int32_t item_size);

#ifdef __cplusplus
}
#endif
