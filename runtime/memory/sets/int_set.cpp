// Sorted int sets in an xarray, found by binary search.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray_access.h"

// Keeps ints ascending in an xarray: each operation checks the handle and element size, then one
// binary search gives both the presence of the value and the position to insert or remove at. Only
// insertion creates an array for a null pointer; removal and lookup take null as an empty set.
#define INT_SET_STEP 2

// A set of another element size would be read and written out of step.
static bool usable(int32_t* const* set, const char* name) {
  if (set == nullptr) {
    dbg_err_crash_fmt(name, "null set");
    return false;
  }
  if (*set != nullptr && xar_checked(reinterpret_cast<const char*>(*set), name)->elem_size != sizeof(int32_t)) {
    dbg_err_crash_fmt(name, "not a set of ints");
    return false;
  }
  return true;
}

extern "C" int32_t int_set_insert(int32_t** set, int32_t value, int32_t unique, int32_t* position) {
  if (position != nullptr) *position = 0;
  if (!usable(set, "int_set_insert")) return 0;
  int32_t at = 0;
  int32_t found = search_number<int32_t>(*set, xar_count(set), value, &at);
  if (position != nullptr) *position = at;
  // With unique 0 a present value falls through and is stored again beside its equal: 8 into {3,
  // 8} gives {3, 8, 8} and returns 1.
  if (found && unique) return 1;
  if (*set == nullptr) {
    *set = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), INT_SET_STEP));
    if (*set == nullptr) return found;
  }
  // Inserting at the searched position keeps the order the next search relies on.
  xar_insert(set, at, 1, &value);
  return found;
}

extern "C" int32_t int_set_add(int32_t** set, int32_t value) { return int_set_insert(set, value, 1, nullptr); }

extern "C" int32_t int_set_remove(int32_t** set, int32_t value) {
  if (!usable(set, "int_set_remove")) return 0;
  int32_t at = 0;
  if (!search_number<int32_t>(*set, xar_count(set), value, &at)) return 0;
  xar_remove(set, at, 1);
  return 1;
}

extern "C" int32_t int_set_contains(int32_t* const* set, int32_t value) {
  if (!usable(set, "int_set_contains")) return 0;
  int32_t at = 0;
  return search_number<int32_t>(*set, xar_count(set), value, &at);
}
