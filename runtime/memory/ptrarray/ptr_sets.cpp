// Pointer xarrays as sets: dropping nulls and adjacent repeats, and arrays of
// pointer arrays freed or copied as a whole.
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

extern "C" int32_t xar_remove_nulls(void* set) {
  void** items = reinterpret_cast<void**>(xar_load(set));
  int32_t n = xar_count(set);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; i++) {
    if (items[i] != nullptr) items[kept++] = items[i];
  }
  if (kept < n) xar_shrink(set, n - kept);
  return kept;
}

extern "C" int32_t xar_remove_adjacent_dups(void* set, int32_t n) {
  void** items = reinterpret_cast<void**>(xar_load(set));
  int32_t count = xar_count(set);
  // Never past the array, whatever n says.
  if (n > count) n = count;
  for (int32_t i = 0; i + 1 < n; i++) {
    if (items[i] == items[i + 1]) items[i] = nullptr;
  }
  return xar_remove_nulls(set);
}

extern "C" void xar_free_nested_fn(void* set, xar_item_fn free_item) {
  void** inner = reinterpret_cast<void**>(xar_load(set));
  int32_t n = xar_count(set);
  for (int32_t i = 0; i < n; i++) {
    if (free_item != nullptr)
      xar_free_with_items_fn(&inner[i], free_item);
    else
      xar_free(&inner[i]);
  }
  xar_free(set);
}

extern "C" void xar_free_nested(void* set) { xar_free_nested_fn(set, memmgr_freemem_and_null); }

extern "C" void* xar_map_copy_nested(const void* set, xar_map_fn copy_item) {
  void** inner = reinterpret_cast<void**>(xar_load(set));
  if (inner == nullptr) return nullptr;
  void** copy = static_cast<void**>(xar_cpy(set, nullptr));
  if (copy == nullptr) return nullptr;
  int32_t n = xar_count(&copy);
  for (int32_t i = 0; i < n; i++) {
    if (inner[i] == nullptr) continue;
    copy[i] = copy_item != nullptr ? xar_map_copy(inner[i], copy_item) : xar_cpy(&inner[i], nullptr);
    if (copy[i] == nullptr) {
      // A copy with an inner array missing would lose data: none at all.
      for (int32_t k = i + 1; k < n; k++) copy[k] = nullptr;
      xar_free_nested(&copy);
      return nullptr;
    }
  }
  return copy;
}
