// Sorted sets kept in an xarray: ascending in the order of their compare and
// without duplicates (except where int_set_insert is told otherwise). Every
// "set" argument is the address of the caller's element-0 pointer; a null
// pointer is an empty set, and the operations that insert make the array
// (growth step 2) when it is missing.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"
#include "runtime/memory/sets/int_array_internal.h"

#ifdef __cplusplus
extern "C" {
#endif

// Ints. With unique 1 a missing value is inserted; with unique 0 the value
// is inserted even when present. 1 when the value was present before; the
// position (optional) is that of the value.
int32_t int_set_insert(int32_t** set, int32_t value, int32_t unique, int32_t* position);
// 1 when present, else inserts it and gives 0.
int32_t int_set_add(int32_t** set, int32_t value);
// 1 when it was present and is removed.
int32_t int_set_remove(int32_t** set, int32_t value);
int32_t int_set_contains(int32_t* const* set, int32_t value);

// Items of item_size bytes; compare(item, element). 1 when present, else
// inserts a copy and gives 0.
int32_t xar_sorted_insert_unique(void* set, const void* item, int32_t item_size, search_item_compare_fn compare);

// Pointers ordered as unsigned 64-bit numbers. The position of the pointer;
// -1 when it is absent and not inserted, or when set is null. found
// (optional) tells whether it was present.
int32_t ptr_set_find_or_insert(void* set, const void* pointer, int32_t insert, int32_t* found);
int32_t ptr_set_insert(void* set, const void* pointer);    // the position
int32_t ptr_set_contains(void* set, const void* pointer);  // found
int32_t ptr_set_find(void* set, const void* pointer);      // position or -1
int32_t ptr_set_add(void* set, const void* pointer);       // found; inserts
int32_t ptr_set_remove(void* set, const void* pointer);    // found; removes

// Items of the set's element size; compare(item, element). As the pointer
// set; -2 when the item is missing and the set already holds its maximum
// element count. A missing set cannot be made (its element size is unknown):
// inserting into one gives -1.
int32_t sorted_xar_find_or_insert(void* set, const void* item, search_item_compare_fn compare, int32_t insert,
                                  int32_t* found);
int32_t sorted_xar_insert(void* set, const void* item, search_item_compare_fn compare);
int32_t sorted_xar_contains(void* set, const void* item, search_item_compare_fn compare);
int32_t sorted_xar_find(void* set, const void* item, search_item_compare_fn compare);
int32_t sorted_xar_add(void* set, const void* item, search_item_compare_fn compare);
int32_t sorted_xar_remove(void* set, const void* item, search_item_compare_fn compare);

// Doubles; values within the tolerance are equal. 1 when x was inserted, 0
// when a value within the tolerance is present.
int32_t double_set_insert_tol(double x, double** set, double tolerance);
int32_t double_set_insert(double x, double** set);  // tolerance 1e-9
// Adds the n ascending values that have no value within the tolerance in the
// set; returns the new count.
int32_t xar_merge_doubles_tol(double** set, const double* values, int32_t n, double tolerance);

#define SORTED_SET_TOLERANCE 1e-9

#ifdef __cplusplus
}
#endif
