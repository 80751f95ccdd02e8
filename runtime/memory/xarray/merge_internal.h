// The merge walk shared by the xarray and harray merges.
#pragma once
#include <stdint.h>

#include "runtime/memory/search/search.h"

// A run of elements read or written in order: the chunks of a harray, or a
// plain xarray seen as a list of one chunk.
struct merge_cursor {
  char* const* chunks;
  int32_t chunk_count;
  int32_t chunk;
  int32_t slot;
  char* single;  // the one chunk of an xarray
};

// What the inputs are and what the merge writes.
enum merge_output { MERGE_VALUES, MERGE_ADDRESSES, MERGE_COPIES };

struct merge_order {
  search_item_compare_fn plain;  // used when set
  search_context_compare_fn with_context;
  void* context;
};

// Merges the two inputs (xarray or harray data pointers, by huge) into *out
// and, when results is not null, the compare results into *results.
// Returns the number of output elements.
int32_t merge_sorted_run(const char* name, bool huge, const void* a, const void* b, const merge_order* order,
                         enum merge_output kind, void* out, void* results);
