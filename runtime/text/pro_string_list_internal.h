// Internal to runtime/text: what the narrow and wide string lists share,
// written once over the item type (char or char16_t).
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"

namespace pro_lists {

// Element size and growth step of every list.
constexpr int32_t kItemSize = 8;
constexpr int32_t kStep = 4;

template <typename T>
int32_t count_of(T* const* list) {
  return list == nullptr ? 0 : xar_count(&list);
}

// A new empty list, or null when memory runs out.
template <typename T>
T** new_list() {
  return static_cast<T**>(xar_alloc_global(0, kItemSize, kStep));
}

inline char* heap_copy_of(const char* text) { return pro_strdup(text); }
inline char16_t* heap_copy_of(const char16_t* text) { return pro_wcsdup(text); }

// Puts the item (already a heap string the list is to own) at the index,
// or at the end for -1; the list is created when it is null. True when it
// is in; otherwise the list is as it was and the item still the caller's.
template <typename T>
bool place_item(T*** list, int32_t index, T* item) {
  const bool created = *list == nullptr;
  if (created && (*list = new_list<T>()) == nullptr) return false;
  const int32_t count = xar_count(list);
  bool placed = false;
  if (index == -1)
    placed = xar_append(list, 1, &item) != nullptr;
  else if (index >= 0 && index <= count)
    placed = xar_insert(list, index, 1, &item) != nullptr;
  if (!placed && created) xar_free(list);
  return placed;
}

// Inserts a heap copy of the text: 1, or 0 with nothing changed.
template <typename T>
int32_t insert_copy(T*** list, int32_t index, const T* text) {
  if (list == nullptr || text == nullptr) return 0;
  T* copy = heap_copy_of(text);
  if (copy == nullptr) return 0;
  if (place_item(list, index, copy)) return 1;
  memmgr_freemem(copy);
  return 0;
}

}  // namespace pro_lists
