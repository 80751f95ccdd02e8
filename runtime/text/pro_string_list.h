// Narrow and wide string lists: growable arrays (xarray, element size 8,
// growth step 4) of pointers to heap strings that the list owns. The
// caller holds the pointer to element 0; a null pointer is an empty list.
// Items are copied on insertion; free a list with xar_free_with_items.
// Narrow items compare with strcmp, wide ones with pro_wcscmp. Also the
// bounded conversions and appends and the ellipsis functions of wide text.
// Reading and writing lists through portable streams, and the dump to a
// file-access stream, are in runtime/platform/string_lists.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef char** pro_string_list;
typedef char16_t** pro_wstring_list;

// The size of the line and word buffers of reading and splitting, and of
// the work buffers of the bounded conversions (bytes or units).
enum { PRO_STRING_LIST_LINE = 10000 };

// The index of the first item equal to the text; -1 when absent (also for
// a null array or text).
int32_t pro_str_array_index(char* const* array, int32_t n, const char* text);
int32_t pro_string_list_find(pro_string_list list, const char* text);
int32_t pro_wstring_list_find(pro_wstring_list list, const char16_t* text);

// Binary search of a sorted list: 1 when found, with its index in
// *position; else 0 with the insert position.
int32_t pro_string_list_search(pro_string_list list, const char* text, int32_t* position);
int32_t pro_wstring_list_search(pro_wstring_list list, const char16_t* text, int32_t* position);

// Inserts a heap copy of the text at the index (0 to the count), or
// appends it for index -1; the list is created when *list is null. 1 when
// inserted; 0 for a null text or list address, an index outside the list,
// or no memory, and the list is then as it was.
int32_t pro_string_list_insert(pro_string_list* list, int32_t index, const char* text);
int32_t pro_wstring_list_insert(pro_wstring_list* list, int32_t index, const char16_t* text);

// Inserts a copy of the text at its sorted place unless an equal item is
// present: 1 inserted, 0 already present, -1 not inserted (null argument
// or no memory; the list is as it was).
int32_t pro_string_list_insert_sorted(pro_string_list* list, const char* text);
int32_t pro_wstring_list_insert_sorted(pro_wstring_list* list, const char16_t* text);

// A new list with a heap copy of every non-null item; null for an empty
// list (and when memory runs out).
pro_string_list pro_string_list_copy(pro_string_list list);
pro_wstring_list pro_wstring_list_copy(pro_wstring_list list);

// Sorts in place: strcmp, pro_wcscmp, pro_wcsicmp.
void pro_string_list_sort(pro_string_list list);
void pro_wstring_list_sort(pro_wstring_list list);
void pro_wstring_list_sort_nocase(pro_wstring_list list);

// The words of a narrow text (runs of bytes other than space, tab, line
// feed, vertical tab, form feed and carriage return; the wide form also
// ends a word at a character that is white space and decodes the UTF-8).
// A word longer than the word buffer (PRO_STRING_LIST_LINE - 1 bytes or
// units) becomes several items. A new list, empty (not null) when the text
// holds no word; the wide form stops at an invalid UTF-8 sequence. Null
// for a null text or no memory.
pro_string_list pro_string_list_split(const char* text);
pro_wstring_list pro_wstring_list_split(const char* text);

// The items from the start index on, separated by the separator, into the
// output of size bytes. An item joins when the running sum of item and
// separator lengths stays below the size; the last separator is removed
// and the output is always terminated inside the size. *last (when given)
// receives the index of the last item joined (start - 1 when none). 1 when
// every item from the start joined, else 0 (also for a size below 1, when
// nothing is written).
int32_t pro_string_list_join(pro_string_list list, int32_t start, const char* separator, int32_t size, char* output,
                             int32_t* last);

// Empties *wide (or creates it) and appends a wide copy of every narrow
// item; the count appended. An item that does not convert stops it.
int32_t pro_string_list_to_wide(pro_string_list list, pro_wstring_list* wide);

// "Bad xarray.\n\n" on the console for a null or damaged list; else
// "index::item\n" for each item through pro_printf.
void pro_string_list_print(pro_string_list list);
void pro_wstring_list_print(pro_wstring_list list);

// pro_wcscmp of two wide strings; pro_wcsicmp of the strings that two
// pointers point at.
int32_t pro_wcscmp_items(const void* a, const void* b);
int32_t pro_wcsicmp_ptrs(const void* a, const void* b);

// The converted text into a destination of size bytes or units: 0 done; 1
// when it does not fit (size or 10,000 elements) or does not convert, and
// the destination (when size > 0) is then "".
int32_t pro_wcs_to_str_bounded(const char16_t* text, int32_t size, char* destination);
int32_t pro_str_to_wcs_bounded(const char* text, int32_t size, char16_t* destination);

// Appends the tail to a destination of size units: 0 when all of it fits
// with the terminator; else 1, as much of the tail as fits, and unit size -
// 1 the terminator. Never writes at or past unit size (a destination
// already as long as the size is cut to size - 1 units).
int32_t pro_wcscat_bounded(char16_t* destination, const char16_t* tail, int32_t size);

// 1 when the pattern occurs in the text, a prefix of the pattern that ends
// the text counting too ("abc" contains "cd"); an empty pattern is in any
// non-empty text. 0 otherwise (also for null).
int32_t pro_wcs_contains(const char16_t* text, const char16_t* pattern);

// The last three units (all of a shorter text) become '.'; the text, null
// for null.
char16_t* pro_wcs_ellipsis_end(char16_t* text);
// The text into a destination of size units: whole when it is shorter than
// the size; else "..." (size - 1 dots when the size is below 4) followed by
// the end of the text, size - 1 units in all. The units written before the
// terminator; 0 (nothing written) for a size below 1 or a null argument.
int32_t pro_wcs_ellipsis_start(const char16_t* text, char16_t* destination, int32_t size);

#ifdef __cplusplus
}
#endif
