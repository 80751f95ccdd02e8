// Linear finds in string lists and in plain arrays of narrow strings.
#include <string.h>

#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"

// Null slots are skipped, so a plain array with gaps can be searched; an n of zero or less finds
// nothing.
extern "C" int32_t pro_str_array_index(char* const* array, int32_t n, const char* text) {
  if (array == nullptr || text == nullptr) return -1;
  for (int32_t i = 0; i < n; ++i)
    if (array[i] != nullptr && strcmp(array[i], text) == 0) return i;
  return -1;
}

extern "C" int32_t pro_string_list_find(pro_string_list list, const char* text) {
  // A null list needs no test here: the array search refuses it as a null array.
  return pro_str_array_index(list, pro_lists::count_of(list), text);
}

extern "C" int32_t pro_wstring_list_find(pro_wstring_list list, const char16_t* text) {
  // Tested once here because the loop hands the text straight to pro_wcscmp.
  if (text == nullptr) return -1;
  const int32_t n = pro_lists::count_of(list);
  for (int32_t i = 0; i < n; ++i)
    if (list[i] != nullptr && pro_wcscmp(list[i], text) == 0) return i;
  return -1;
}
