// Int arrays: linear lookups, comparisons, and the algebra of ascending int
// sets. Arrays are xarray data pointers (null is empty) unless a count is
// given; an array that loses elements is passed by the address of the
// caller's pointer.
// Other folders include runtime/memory/sets/sorted_set.h.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"  // compare_int, compare_int_ptr

#ifdef __cplusplus
extern "C" {
#endif

// Index of the first element equal to the value, or -1 (linear).
int32_t xar_find_int(int32_t value, const int32_t* set);
int32_t xar_contains_int(int32_t value, const int32_t* set);
// Stores the value in every element; returns the count.
int32_t xar_fill_int(int32_t* set, int32_t value);

// 1 when b has at least as many ints as a and every int of a occurs in b
// (both ascending).
int32_t xar_int_subset(const int32_t* a, const int32_t* b);
// Orders by count, larger first, then by the first differing value, larger
// first: negative when a comes first.
int32_t xar_int_compare_by_count(const int32_t* a, const int32_t* b);
// -1, 0 or 1: the first differing value decides; on an equal prefix the
// shorter array comes first.
int32_t int_array_compare(const int32_t* a, int32_t na, const int32_t* b, int32_t nb);
int32_t xar_int_compare(const int32_t* a, const int32_t* b);
// 1 when na < nb and a equals the first na values of b.
int32_t int_array_is_prefix(const int32_t* a, int32_t na, const int32_t* b, int32_t nb);

// Ascending sets. Removes from *a every value that occurs in b; returns the
// new count of *a.
int32_t int_set_subtract(int32_t** a, const int32_t* b);
// *out (made or resized; element size 4, growth step 4) receives the values
// common to a and b; returns their number.
int32_t int_set_intersect(const int32_t* a, const int32_t* b, int32_t** out);
// 1 when a and b share a value.
int32_t int_set_intersects(const int32_t* a, const int32_t* b);

// Membership in two fixed lists that hold no entries: always 0.
int32_t static_int_list_contains_1(int32_t key);
int32_t static_int_list_contains_2(int32_t key);

#ifdef __cplusplus
}
#endif
