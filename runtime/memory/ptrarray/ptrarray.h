// Arrays of owned pointers and of records that own memory, and the array
// utilities that need nothing but an xarray: copying, moving an element,
// sorted search and insertion, subtraction, comparison, swapping, sorting,
// reversing, and the chunked fill mem_set; pointer sets, {key, value}
// tables, string xarrays and a few memory and compare operations.
//
// "array" is the address of the caller's element-0 pointer (a T** passed as
// void*), "data" an element-0 pointer itself.
#pragma once
#include <stdint.h>

#include "runtime/memory/xarray/xarray.h"

#ifdef __cplusplus
extern "C" {
#endif

// Called with the address of a local copy of an item.
typedef void (*xar_item_fn)(void** item);
// Frees what an item (pointer arrays) or a record (record arrays, given its
// address) owns.
typedef void (*xar_release_fn)(void* item);
// Makes a new item; called with null.
typedef void* (*xar_make_fn)(void* unused);
typedef void* (*xar_map_fn)(void* item);
// Fills the destination record from the source record.
typedef void (*xar_copy_fn)(const void* source, void* destination);
// Sorted search: compare(user data, element, key), negative when the
// element comes before the key.
typedef int32_t (*xar_key_compare_fn)(void* data, const void* element, const void* key);
// Element compare: compare(a, b, user data); merge and sort: compare(a, b).
typedef int32_t (*xar_elem_compare_fn)(const void* a, const void* b, void* data);
typedef int32_t (*xar_compare_fn)(const void* a, const void* b);

// Record size limit of str_alloc_or_copy.
#define STR_ALLOC_MAX 20480

// Pointer arrays (element size 8; items are memory-manager blocks or null).
void xar_free_items_fn(void* array, xar_item_fn callback);
void xar_free_items(void* array);
void xar_free_with_items_fn(void* array, xar_item_fn callback);
void xar_free_with_items(void* array);
void xar_remove_items_fn(void* array, int32_t index, int32_t n, xar_item_fn callback);
void xar_remove_free_items(void* array, int32_t index, int32_t n);
void* xar_map_copy(const void* data, xar_map_fn map);
void* xar_append_mapped(void* array, int32_t n, void* const* values, xar_map_fn map);
int32_t xar_concat_mapped(void* array, const void* source, xar_map_fn map);
void* xar_deep_copy(const void* data, int32_t item_size);
void xar_ptr_alloc_or_resize(void* array, int32_t count, int32_t step, xar_make_fn make, xar_release_fn release);
void xar_ptr_free_offsprings(void* array, xar_release_fn release);
void xar_ptr_free(void* array, xar_release_fn release);
void xar_ptr_free_item(void** item, xar_release_fn release);

// Record arrays.
void* str_alloc_or_copy(const void* source, void* destination, int32_t length);
void xar_str_free(void* array, xar_release_fn release);
void xar_str_delete(void* array, int32_t index, int32_t n, xar_release_fn release);
void xar_str_alloc_or_resize(void* array, int32_t count, int32_t record_size, int32_t step, xar_release_fn release);
void* xar_str_copy(const void* source, void* destination, xar_release_fn release, xar_copy_fn copy);
void* array_to_xar_str_copy(const void* source, void* destination, int32_t count, int32_t record_size, int32_t step,
                            xar_release_fn release, xar_copy_fn copy);

// Array utilities.
void* array_to_xar_copy(const void* source, int32_t count, int32_t elem_size, int32_t step, void* out);
void* xar_dup(const void* array, int32_t elem_size, int32_t step, void* out);
// 0, or 92 for an index that is negative or not below the count.
int32_t xar_move_item(void* array, int32_t from, int32_t to);
int32_t xar_sorted_find_w_start(const void* array, xar_key_compare_fn compare, const void* key, void* data,
                                int32_t start, int32_t* index);
int32_t xar_sorted_find(const void* array, xar_key_compare_fn compare, const void* key, void* data, int32_t* index);
int32_t xar_sorted_insert(void* array, xar_key_compare_fn compare, const void* element, void* data,
                          int32_t allow_duplicates, int32_t* index);
int32_t subtract_arrays(void* array, const void* source, xar_key_compare_fn compare);
int32_t check_pointers(const void* p, const void* q);
int32_t xar_compare(const void* a, const void* b, xar_elem_compare_fn compare, void* data);
int32_t xar_compare_bytes(const void* a, const void* b);
int32_t xar_merge_into(void* array, const void* source, xar_compare_fn compare);
void xar_swap(void* data, int32_t i, int32_t j);
int32_t xar_sort(void* array, xar_compare_fn compare);
int32_t arr_reverse(void* data, int32_t count, int32_t elem_size);
// Fills length bytes (pieces of at most 65,535) and returns the end of the
// buffer; note the order: length before value.
void* mem_set(void* buffer, int32_t length, int32_t value);

#define XAR_BAD_INDEX 92

// {key, value} tables: 16-byte entries. A lookup table ends at the first
// entry whose value is null; a function table indexed by key ends at the
// entry whose key is -1.
typedef struct key_table_entry {
  int32_t key;
  void* value;
} key_table_entry;

int32_t ptr_array_find(void* const* pointers, const void* key, int32_t n);
int32_t ptr_array_contains(void* const* pointers, const void* key, int32_t n);
void* key_table_lookup(const key_table_entry* table, int32_t key);
// table[key] when it holds the key, else (reported) the first entry with the
// key before the end entry; null when none.
void* get_func_from_functab(const key_table_entry* table, int32_t key);
// A new xarray of the entries up to and including the terminating one.
key_table_entry* key_table_to_xarray(const key_table_entry* table);

// Pointer xarrays as sets ("set" is the address of the caller's element-0
// pointer). Both give the new count.
int32_t xar_remove_nulls(void* set);
// Nulls each of the first n pointers that equals the one after it, then
// removes the nulls.
int32_t xar_remove_adjacent_dups(void* set, int32_t n);
// An xarray of pointer xarrays: each inner one freed with its items (by
// free_item; memmgr_freemem_and_null for xar_free_nested), then the outer.
void xar_free_nested(void* set);
void xar_free_nested_fn(void* set, xar_item_fn free_item);
// A new xarray of copies of the inner xarrays (xar_map_copy with
// copy_item); null when memory runs out, with nothing left behind.
void* xar_map_copy_nested(const void* set, xar_map_fn copy_item);

// String xarrays: pointer xarrays that own memory-manager copies of narrow
// or wide strings. Copies are made before the destination is freed, so the
// source may be the destination; out of memory the destination stays.
// *out: a new xarray of copies of strings first ... last (null stays null);
// null for an empty range.
void* xar_copy_wstrings(const void* set, void* out, int32_t step);
void* xar_copy_wstrings_range(const void* set, void* out, int32_t step, int32_t first, int32_t last);
// Free every string and the xarray (the first also nulls each item).
void xar_free_strings(void* set);
void xar_free_strings_plain(void* set);
// Append a converted copy of each string (null for null), through the
// text layer's conversions (tk_services.h); 1 when every string was
// converted.
int32_t xar_append_mbs_as_wcs(const char* const* strings, int32_t n, void* set);
int32_t xar_append_wcs_as_mbs(const char16_t* const* strings, int32_t n, void* set);
// Appends the string (copy 1: a new copy), making the xarray when null; 1
// when appended, 0 for a null set address or text.
int32_t xar_append_wstring(void* set, const char16_t* text, int32_t copy);
// Frees the strings from index n on and sets the count to n (new items
// null); 1, or 0 for a bad call or a failed growth.
int32_t resize_string_xarray(void* set, int32_t n);
// Replace the destination's strings with copies; the new data, or null
// (destination unchanged) when memory runs out.
void* xar_copy_strings_from_xarray(const void* source, void* destination);
void* xar_copy_strings(const char* const* strings, int32_t n, void* destination);
void* xar_copy_wstrings_from_array(const char16_t* const* strings, int32_t n, void* destination);

// Moves length bytes (overlap allowed; 0 or below moves nothing); returns
// the destination.
void* mem_move(void* destination, const void* source, int32_t length);
// The difference of the first differing bytes read as signed chars; 0 when
// the n bytes are equal.
int32_t mem_compare_signed(const void* a, const void* b, int32_t n);
// -1, 0 or 1 for unsigned 64-bit values.
int32_t compare_u64(uint64_t a, uint64_t b);
int32_t compare_u64_ptr(const uint64_t* a, const uint64_t* b);
// 1 when equal, else 0 (tests, not orders).
int32_t ptr_equal(const void* a, const void* b);
int32_t ptr_target_equal(const void* const* a, const void* const* b);

#ifdef __cplusplus
}
static_assert(sizeof(key_table_entry) == 16, "key table entries are 16 bytes");
#endif
