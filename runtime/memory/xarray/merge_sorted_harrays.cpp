// Merges of two sorted harrays: element addresses or copies, into harrays.
#include "runtime/memory/xarray/merge_internal.h"
#include "runtime/memory/xarray/merge_sorted.h"

// Packs the caller's compare and context into a merge_order and passes both harrays to
// merge_sorted_run, which writes element addresses or copies. Addresses point into the inputs, so
// they last only while those elements stay in place.
#define MERGE_HARRAYS "merge_sorted_harrays"

extern "C" int32_t merge_sorted_harrays(const void* a, const void* b, search_context_compare_fn compare, void* context,
                                        void* out, void* results) {
  merge_order order = {nullptr, compare, context};
  return merge_sorted_run(MERGE_HARRAYS, true, a, b, &order, MERGE_ADDRESSES, out, results);
}

extern "C" int32_t merge_sorted_harrays_copy(const void* a, const void* b, search_context_compare_fn compare,
                                             void* context, void* out, void* results) {
  // Copies go to new harrays; one already held by out is neither reused nor freed.
  merge_order order = {nullptr, compare, context};
  return merge_sorted_run(MERGE_HARRAYS, true, a, b, &order, MERGE_COPIES, out, results);
}
