// The compare functions of wide string lists: of two strings, and of the
// strings behind two pointers (the form of qsort).
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t pro_wcscmp_items(const void* a, const void* b) {
  return pro_wcscmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}

extern "C" int32_t pro_wcsicmp_ptrs(const void* a, const void* b) {
  return pro_wcsicmp(*static_cast<const char16_t* const*>(a), *static_cast<const char16_t* const*>(b));
}
