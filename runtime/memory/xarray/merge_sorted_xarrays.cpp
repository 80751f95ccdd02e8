// Merges of two sorted xarrays: element values, element addresses or copies.
#include "runtime/memory/xarray/merge_internal.h"
#include "runtime/memory/xarray/merge_sorted.h"

// Passes two xarrays to merge_sorted_run with a merge_order that says how to compare, and with the
// kind of output wanted. Values and copies do not depend on the inputs afterwards, whereas
// addresses last only while the input elements stay in place.
#define MERGE_XARRAYS "merge_sorted_xarrays"

extern "C" int32_t merge_sorted_xarrays(const void* a, const void* b, search_item_compare_fn compare, void* out) {
  // With plain set, the walk calls compare without a context.
  merge_order order = {compare, nullptr, nullptr};
  return merge_sorted_run(MERGE_XARRAYS, false, a, b, &order, MERGE_VALUES, out, nullptr);
}

extern "C" int32_t merge_sorted_xarrays_data(const void* a, const void* b, search_context_compare_fn compare,
                                             void* context, void* out, void* results) {
  merge_order order = {nullptr, compare, context};
  return merge_sorted_run(MERGE_XARRAYS, false, a, b, &order, MERGE_ADDRESSES, out, results);
}

extern "C" int32_t merge_sorted_xarrays_copy(const void* a, const void* b, search_context_compare_fn compare,
                                             void* context, void* out, void* results) {
  // Copies go to new xarrays, whatever out and results held before.
  merge_order order = {nullptr, compare, context};
  return merge_sorted_run(MERGE_XARRAYS, false, a, b, &order, MERGE_COPIES, out, results);
}
