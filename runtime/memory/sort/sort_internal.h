// Helpers shared by the sorts. Not for use outside runtime/memory.
#pragma once
#include <stdint.h>

#include "runtime/memory/sort/sort.h"

// Sorts n items of item_size bytes: their addresses (in stack_slots when n
// fits, else in a block of the memory manager) are sorted with
// compare(a, b, context), then ORDER_ARRAY moves the items.
void sort_through_pointers(int32_t n, search_context_compare_fn compare, void* items, int32_t item_size, void* context,
                           void** stack_slots, int32_t stack_count);

// The address of the pointer at an index, given the accessor's context.
typedef void** (*sort_access_fn)(void* context, int32_t index);

// The quick sort of quick_sort_indexed over [start, end].
void quick_sort_indexed_range(int32_t start, int32_t end, search_item_compare_fn compare, sort_access_fn access,
                              void* context);

// Adapts a two-argument compare, passed by address as the data, to the
// three-argument form of sort_ptrs_with_data.
int32_t sort_compare_pair(const void* a, const void* b, void* compare);
