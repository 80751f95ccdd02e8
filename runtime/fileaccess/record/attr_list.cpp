// The attached-data list of a handle or directory-cache entry: one value
// per key, in the order the keys were first added, freed and copied through
// the key's callbacks.
#include "runtime/fileaccess/record/attr_internal.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" int32_t attr_list_find(attr_list list, int32_t key) {
  int32_t n = xar_count_inline(&list);
  for (int32_t i = 0; i < n; ++i)
    if (list[i].key == key) return i;
  return -1;
}

extern "C" void** attr_list_slot(attr_list* list, int32_t key, int32_t add) {
  if (list == nullptr) return nullptr;
  int32_t at = attr_list_find(*list, key);
  if (at >= 0) return &(*list)[at].value;
  if (add == 0) return nullptr;
  const attr_entry entry = {key, nullptr};
  auto* added = static_cast<attr_entry*>(xar_alloc_or_append(list, 1, sizeof(attr_entry), 1, &entry));
  return added != nullptr ? &added->value : nullptr;
}

extern "C" void attr_list_copy(const attr_list* from, attr_list* to, void* new_owner) {
  // A list copied onto itself stays as it is.
  if (to == nullptr || to == from) return;
  const attr_list source = from != nullptr ? *from : nullptr;
  *to = nullptr;
  if (source == nullptr) return;
  int32_t n = xar_count_inline(&source);
  bool any_post_copy = false;
  for (int32_t i = 0; i < n; ++i) {
    const attr_kind* kind = attr_kind_row(source[i].key);
    if (kind == nullptr) continue;
    if (kind->post_copy != nullptr) any_post_copy = true;
    if (kind->copy == nullptr) continue;
    void** slot = attr_list_slot(to, source[i].key, 1);
    if (slot != nullptr) kind->copy(source[i].value, slot);
  }
  if (!any_post_copy) return;
  for (int32_t i = 0; i < n; ++i) {
    const attr_kind* kind = attr_kind_row(source[i].key);
    if (kind == nullptr || kind->post_copy == nullptr) continue;
    void** slot = attr_list_slot(to, source[i].key, 1);
    if (slot != nullptr) kind->post_copy(source[i].value, slot, new_owner);
  }
}

extern "C" void attr_list_remove(attr_list* list, int32_t key) {
  if (list == nullptr) return;
  int32_t at = attr_list_find(*list, key);
  if (at < 0) return;
  // The entry leaves the list before its value is freed, so a free callback
  // that looks at the list no longer finds a value it is freeing.
  void* value = (*list)[at].value;
  xar_remove(list, at, 1);
  if (xar_count_inline(list) == 0) xar_free(list);
  const attr_kind* kind = attr_kind_row(key);
  if (kind != nullptr && kind->free != nullptr) kind->free(value);
}

extern "C" void attr_list_free(attr_list* list) {
  if (list == nullptr || *list == nullptr) return;
  // Detached first: a free callback that reaches this list again sees it
  // empty, so no value is freed twice.
  attr_list entries = *list;
  *list = nullptr;
  int32_t n = xar_count_inline(&entries);
  for (int32_t i = 0; i < n; ++i) {
    const attr_kind* kind = attr_kind_row(entries[i].key);
    if (kind != nullptr && kind->free != nullptr) kind->free(entries[i].value);
  }
  xar_free(&entries);
}
