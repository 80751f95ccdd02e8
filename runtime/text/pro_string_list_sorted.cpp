// Sorting string lists, and the binary search and sorted insert that keep
// a sorted list so.
#include <string.h>

#include "runtime/memory/search/search.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"

namespace {

// The arguments are the strings themselves, not the addresses of their slots, and go straight to
// strcmp, so a list searched or sorted this way must hold no null item.
int32_t narrow_order(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The three-argument form that sort_ptrs calls.
int32_t narrow_sort(const void* a, const void* b, void*) { return narrow_order(a, b); }
int32_t wide_sort(const void* a, const void* b, void*) { return pro_wcscmp_items(a, b); }
int32_t wide_sort_nocase(const void* a, const void* b, void*) {
  return pro_wcsicmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}

// On a miss the position is where the text would keep the order. A null text gives 0 with position
// 0.
template <typename T>
int32_t search(T** list, const T* text, int32_t* position, search_item_compare_fn compare) {
  int32_t where = 0;
  const int32_t found = text == nullptr ? 0
                                        : binary_search_ptrs(pro_lists::count_of(list), compare, text,
                                                             reinterpret_cast<void* const*>(list), &where);
  if (position != nullptr) *position = where;
  return found;
}

template <typename T>
int32_t insert_sorted(T*** list, const T* text, search_item_compare_fn compare) {
  if (list == nullptr || text == nullptr) return -1;
  int32_t position = 0;
  // A null *list counts as empty here and is created by the insert. With "a", "c" and the text "b"
  // the search misses at position 1, giving "a", "b", "c".
  if (search(*list, text, &position, compare) != 0) return 0;
  // insert_copy reports failure as 0, which here already means present, so it becomes -1.
  return pro_lists::insert_copy(list, position, text) != 0 ? 1 : -1;
}

}  // namespace

extern "C" int32_t pro_string_list_search(pro_string_list list, const char* text, int32_t* position) {
  return search(list, text, position, narrow_order);
}

extern "C" int32_t pro_wstring_list_search(pro_wstring_list list, const char16_t* text, int32_t* position) {
  return search(list, text, position, pro_wcscmp_items);
}

extern "C" int32_t pro_string_list_insert_sorted(pro_string_list* list, const char* text) {
  return insert_sorted(list, text, narrow_order);
}

extern "C" int32_t pro_wstring_list_insert_sorted(pro_wstring_list* list, const char16_t* text) {
  return insert_sorted(list, text, pro_wcscmp_items);
}

extern "C" void pro_string_list_sort(pro_string_list list) {
  sort_ptrs(pro_lists::count_of(list), narrow_sort, reinterpret_cast<void**>(list));
}

extern "C" void pro_wstring_list_sort(pro_wstring_list list) {
  sort_ptrs(pro_lists::count_of(list), wide_sort, reinterpret_cast<void**>(list));
}

// The wide search and sorted insert compare with pro_wcscmp_items, a different order, so a list
// sorted here must go through pro_wstring_list_sort before either is called.
extern "C" void pro_wstring_list_sort_nocase(pro_wstring_list list) {
  sort_ptrs(pro_lists::count_of(list), wide_sort_nocase, reinterpret_cast<void**>(list));
}
