// Sorted xarrays and handle arrays merged, and the search over an xarray
// of chunks.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"

#ifdef __cplusplus
extern "C" {
#endif

// chunks: the data pointer of an xarray of sorted xarray chunks whose items
// are in order across the chunks; compare(key, item address). 1 when found.
// The outputs (each optional) give the overall index, the chunk and the index
// in that chunk of the match, or else of the insert position (a key below
// every item gives 0, 0, 0).
int32_t chunked_search(search_item_compare_fn compare, const void* key, const void* chunks, int32_t item_size,
                       int32_t* index, int32_t* chunk, int32_t* index_in_chunk);
// Merges of two arrays sorted by the same compare: a union that outputs one
// of each equal pair, a's. Inputs are data pointers and may be null; "out"
// and "results" are addresses of the caller's pointers. An existing output
// is resized and reused; results (optional) receives, as an int array, the
// compare result behind each output element. Inputs of unequal element size
// stop the process ("unequal size"). Each returns the number of output
// elements.
//
// Elements' first 8 bytes (the element values of pointer arrays); smaller
// elements are zero-extended. compare(a element address, b element address).
int32_t merge_sorted_xarrays(const void* a, const void* b, search_item_compare_fn compare, void* out);
// Element addresses; compare(a element address, b element address, context).
int32_t merge_sorted_xarrays_data(const void* a, const void* b, search_context_compare_fn compare, void* context,
                                  void* out, void* results);
// A new xarray of copies (element size of a, else of b, else 8).
int32_t merge_sorted_xarrays_copy(const void* a, const void* b, search_context_compare_fn compare, void* context,
                                  void* out, void* results);
// harray inputs (chunk-list data pointers); out and results are harrays.
int32_t merge_sorted_harrays(const void* a, const void* b, search_context_compare_fn compare, void* context, void* out,
                             void* results);
int32_t merge_sorted_harrays_copy(const void* a, const void* b, search_context_compare_fn compare, void* context,
                                  void* out, void* results);

#ifdef __cplusplus
}
#endif
