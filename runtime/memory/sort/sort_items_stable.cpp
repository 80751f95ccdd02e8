// Stable item sorts: equal items are ordered by their addresses before the
// sort, which is their order of input, so the order is total and the result
// unique.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/sort/sort.h"

struct stable_order {
  sort_stable_compare_fn compare;
  search_item_compare_fn simple;
  void* context;
};

static int32_t input_order(const void* a, const void* b) { return (a > b) - (a < b); }

static int32_t stable(const void* a, const void* b, void* order) {
  const stable_order* o = static_cast<const stable_order*>(order);
  int32_t r = o->simple != nullptr ? o->simple(a, b) : o->compare(a, b, o->context, 0);
  return r != 0 ? r : input_order(a, b);
}

extern "C" void sort_items_stable(int32_t n, sort_stable_compare_fn compare, void* items, int32_t item_size,
                                  void* context) {
  // Without a compare there is no order to keep: a programming error the
  // toolkit does not continue from.
  if (compare == nullptr) {
    tk_crash_out();
    return;
  }
  stable_order order = {compare, nullptr, context};
  sort_items_by_ptrs(n, stable, items, item_size, &order);
}

extern "C" void sort_items_stable_simple(int32_t n, search_item_compare_fn compare, void* items, int32_t item_size) {
  if (compare == nullptr) {
    tk_crash_out();
    return;
  }
  stable_order order = {nullptr, compare, nullptr};
  sort_items_by_ptrs(n, stable, items, item_size, &order);
}
