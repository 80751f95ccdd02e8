// Sorted sets of fixed-size items in an xarray.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/sets/set_forms_internal.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray_access.h"

// Keeps items of one fixed size in the order of the caller's compare. sorted_xar_find_or_insert
// does the search and the insertion, reading the element size from the array's header; the short
// operations only choose whether to insert and whether to return the position or the found flag.
// xar_sorted_insert_unique is told the item size, so it can also create a missing array before it
// hands over to the same search.
#define ITEM_SET_STEP 2

namespace {

// The set's find-or-insert for one item, for the forms.
auto by_item(void* set, const void* item, search_item_compare_fn compare) {
  return [=](int32_t insert, int32_t* found) { return sorted_xar_find_or_insert(set, item, compare, insert, found); };
}

}  // namespace

extern "C" int32_t sorted_xar_find_or_insert(void* set, const void* item, search_item_compare_fn compare,
                                             int32_t insert, int32_t* found) {
  if (found != nullptr) *found = 0;
  if (set == nullptr) return -1;
  char* data = xar_load(set);
  if (data == nullptr) {
    // Nothing tells the element size of a missing set.
    if (insert) dbg_err_crash_fmt("sorted_xar_find_or_insert", "no set to insert into");
    // A lookup in a missing set is no error: it gives -1 unreported, with found still 0.
    return -1;
  }
  xar_header* h = xar_checked(data, "sorted_xar_find_or_insert");
  int32_t at = 0;
  // The search is valid only if compare is the one the set was built with.
  int32_t present = binary_search_array(h->count, compare, h->elem_size, item, data, &at);
  if (found != nullptr) *found = present;
  if (present) return at;
  if (!insert) return -1;
  // Tested only once the item is known to be missing, so a full set still finds its present items;
  // -2 sets this case apart from the other failures.
  if (h->count >= xar_max_count(h->elem_size)) return -2;
  if (xar_insert(set, at, 1, item) == nullptr) return -1;
  return at;
}

extern "C" int32_t sorted_xar_insert(void* set, const void* item, search_item_compare_fn compare) {
  return sorted_xar_find_or_insert(set, item, compare, 1, nullptr);
}

extern "C" int32_t sorted_xar_contains(void* set, const void* item, search_item_compare_fn compare) {
  return set_forms::found(by_item(set, item, compare), 0);
}

extern "C" int32_t sorted_xar_find(void* set, const void* item, search_item_compare_fn compare) {
  return sorted_xar_find_or_insert(set, item, compare, 0, nullptr);
}

extern "C" int32_t sorted_xar_add(void* set, const void* item, search_item_compare_fn compare) {
  return set_forms::found(by_item(set, item, compare), 1);
}

extern "C" int32_t sorted_xar_remove(void* set, const void* item, search_item_compare_fn compare) {
  return set_forms::remove(set, by_item(set, item, compare));
}

extern "C" int32_t xar_sorted_insert_unique(void* set, const void* item, int32_t item_size,
                                            search_item_compare_fn compare) {
  if (set == nullptr) return 0;
  char* data = xar_load(set);
  if (data == nullptr) {
    data = static_cast<char*>(xar_alloc_global(0, item_size, ITEM_SET_STEP));
    if (data == nullptr) return 0;
    // Stored before the search below, which loads the array from set again.
    xar_store(set, data);
  } else if (xar_checked(data, "xar_sorted_insert_unique")->elem_size != item_size) {
    // Copying item_size bytes into elements of another size goes wrong.
    dbg_err_crash_fmt("xar_sorted_insert_unique", "item size %d does not match the set", item_size);
    return 0;
  }
  int32_t found = 0;
  // The position is dropped: 1 means present before, and 0 covers both a new item and a failed
  // insert.
  sorted_xar_find_or_insert(set, item, compare, 1, &found);
  return found;
}
