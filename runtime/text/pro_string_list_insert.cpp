// Inserting into string lists, copying them and widening a narrow list.
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"
#include "runtime/text/pro_strutil.h"

namespace {

void* narrow_copy(void* item) { return pro_strdup(static_cast<const char*>(item)); }
void* wide_copy(void* item) { return pro_wcsdup(static_cast<const char16_t*>(item)); }

// xar_map_copy goes on past an item it cannot copy; a list with an item
// missing is not a copy, so it is given back whole.
void* whole_copy(void* list, xar_map_fn copy_item) {
  void** copy = static_cast<void**>(xar_map_copy(list, copy_item));
  void* const* items = static_cast<void* const*>(list);
  const int32_t n = xar_count(&copy);
  for (int32_t i = 0; i < n; ++i) {
    // The copy is compared with the source slot by slot, so a null that was already in the source
    // does not count as a failure; only a string whose copy came back null does.
    if (copy[i] == nullptr && items[i] != nullptr) {
      xar_free_with_items(&copy);
      return nullptr;
    }
  }
  return copy;
}

}  // namespace

extern "C" int32_t pro_string_list_insert(pro_string_list* list, int32_t index, const char* text) {
  return pro_lists::insert_copy(list, index, text);
}

extern "C" int32_t pro_wstring_list_insert(pro_wstring_list* list, int32_t index, const char16_t* text) {
  return pro_lists::insert_copy(list, index, text);
}

extern "C" pro_string_list pro_string_list_copy(pro_string_list list) {
  return static_cast<pro_string_list>(whole_copy(list, narrow_copy));
}

extern "C" pro_wstring_list pro_wstring_list_copy(pro_wstring_list list) {
  return static_cast<pro_wstring_list>(whole_copy(list, wide_copy));
}

extern "C" int32_t pro_string_list_to_wide(pro_string_list list, pro_wstring_list* wide) {
  if (wide == nullptr) return 0;
  // An existing list is emptied and reused, so its old strings are gone even when nothing converts
  // later.
  if (*wide != nullptr)
    xar_free_items(wide);
  else if ((*wide = pro_lists::new_list<char16_t>()) == nullptr)
    return 0;
  int32_t appended = 0;
  const int32_t n = pro_lists::count_of(list);
  for (int32_t i = 0; i < n; ++i) {
    // Null items are skipped, so indexes can shift: "a", null, "b" becomes "a", "b" and returns 2.
    if (list[i] == nullptr) continue;
    char16_t* item = pro_wstring_fmt("%s", list[i]);
    if (item == nullptr) break;
    // Once placed, the string belongs to the list; if placing fails it is still owned here and
    // must be freed. The items appended before stay in the list, and the count tells the caller
    // how many.
    if (!pro_lists::place_item(wide, -1, item)) {
      memmgr_freemem(item);
      break;
    }
    ++appended;
  }
  return appended;
}
