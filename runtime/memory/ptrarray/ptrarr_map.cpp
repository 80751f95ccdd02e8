// Copies of pointer arrays whose items are mapped or duplicated.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

extern "C" void* xar_map_copy(const void* data, xar_map_fn map) {
  void** copy = static_cast<void**>(xar_cpy(&data, nullptr));
  int32_t n = xar_count(&copy);
  for (int32_t i = 0; i < n; i++)
    if (copy[i] != nullptr) copy[i] = map(copy[i]);
  return copy;
}

extern "C" void* xar_append_mapped(void* array, int32_t n, void* const* values, xar_map_fn map) {
  void** first = static_cast<void**>(xar_extend(array, n));
  if (first == nullptr) return nullptr;
  for (int32_t i = 0; i < n; i++) first[i] = map(values[i]);
  return first;
}

extern "C" int32_t xar_concat_mapped(void* array, const void* source, xar_map_fn map) {
  bool self = source != nullptr && source == xar_load(array);
  int32_t n = xar_concat(array, source);
  void** items = reinterpret_cast<void**>(xar_load(array));
  // Concatenating an array to itself may move it: its elements now lead.
  void* const* from = self ? items : static_cast<void* const*>(source);
  int32_t start = xar_count(array) - n;
  for (int32_t i = 0; i < n; i++) items[start + i] = map(from[i]);
  return n;
}

extern "C" void* xar_deep_copy(const void* data, int32_t item_size) {
  void** copy = static_cast<void**>(xar_cpy(&data, nullptr));
  int32_t n = xar_count(&copy);
  for (int32_t i = 0; i < n; i++) {
    // Items should all be set; a null one stays null rather than being read.
    if (copy[i] == nullptr) continue;
    void* item = memmgr_getmem((uint32_t)item_size);
    if (item != nullptr) memcpy(item, copy[i], (size_t)item_size);
    copy[i] = item;
  }
  return copy;
}
