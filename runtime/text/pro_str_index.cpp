// Substring searches, lookups in arrays of strings and case-free compares
// of narrow text.
#include <ctype.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

// Follows the C library's toupper and so the current locale, unlike fold_ascii below.
int upper_byte(char c) { return toupper((unsigned char)c); }

// Tries each start in turn and returns the byte offset of the first match, or -1. The caller's
// same() decides whether case counts.
template <typename Same>
int32_t index_of(const char* text, const char* pattern, Same same) {
  if (text == nullptr || pattern == nullptr) return -1;
  // An empty pattern is found at 0, except in an empty text, where it is not found.
  if (pattern[0] == '\0') return text[0] == '\0' ? -1 : 0;
  for (size_t at = 0; text[at] != '\0'; ++at) {
    size_t k = 0;
    while (pattern[k] != '\0' && text[at + k] != '\0' && same(text[at + k], pattern[k])) ++k;
    // This test must come before the one for the end of the text: for "ab" in "cab" both strings
    // end together, and that is a match.
    if (pattern[k] == '\0') return (int32_t)at;
    if (text[at + k] == '\0') break;  // the rest of the text is shorter than the pattern
  }
  return -1;
}

// Only ASCII letters change, whatever the locale. Folding is to upper case, which affects order:
// 'a' becomes 65 and sorts before '_' (95).
int32_t fold_ascii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

// The two failures differ: -1 for a null or empty pattern, tested first, and -2 for a null text or
// no match. Callers should test for a negative result, not for -1 alone.
extern "C" int32_t pro_wcs_index(const char16_t* text, const char16_t* pattern) {
  if (pattern == nullptr || pattern[0] == 0) return -1;
  if (text == nullptr) return -2;
  const int32_t at = pro_wcs_find(text, pattern);
  return at < 0 ? -2 : at;
}

extern "C" int32_t pro_str_index(const char* text, const char* pattern) {
  return index_of(text, pattern, [](char a, char b) { return a == b; });
}

extern "C" int32_t pro_str_index_nocase(const char* text, const char* pattern) {
  return index_of(text, pattern, [](char a, char b) { return upper_byte(a) == upper_byte(b); });
}

// Both bounds are inclusive, so the array must hold at least last + 1 entries. Null entries are
// skipped, and the result is an index into the whole array, not relative to first.
extern "C" int32_t pro_wcs_array_find_range(const char16_t* const* array, int32_t first, int32_t last,
                                            const char16_t* text, int32_t exact) {
  if (array == nullptr || text == nullptr || first < 0 || last < first) return -1;
  for (int32_t i = first; i <= last; ++i) {
    if (array[i] == nullptr) continue;
    if ((exact ? pro_wcscmp(array[i], text) : pro_wcsicmp(array[i], text)) == 0) return i;
  }
  return -1;
}

// With n 0 the last index becomes -1, which the range check turns into "not found".
extern "C" int32_t pro_wcs_array_find(const char16_t* const* array, int32_t n, const char16_t* text, int32_t exact) {
  return pro_wcs_array_find_range(array, 0, n - 1, text, exact);
}

namespace {

// An upper-cased copy of any length; get() is null when memory runs out.
class UpperCopy {
 public:
  explicit UpperCopy(const char16_t* text) : buffer_(pro_wcslen(text) + 1) {
    // The copy is made only when the buffer exists; otherwise get() stays null and the caller has
    // to test it.
    if (buffer_.data() != nullptr) btk_lang_wcs_toupper(text, buffer_.data());
  }
  const char16_t* get() { return buffer_.data(); }

 private:
  pro_text::WorkBuffer<char16_t, 512> buffer_;
};

}  // namespace

// The search covers start up to but not including n; start equal to n is accepted and finds
// nothing, so a caller can resume at the last hit plus one.
extern "C" int32_t pro_wcs_array_find_substring(const char16_t* const* array, int32_t n, int32_t start,
                                                const char16_t* text, int32_t exact) {
  if (array == nullptr || text == nullptr || start < 0 || start > n) return -1;
  if (exact) {
    for (int32_t i = start; i < n; ++i)
      if (array[i] != nullptr && pro_wcs_find(array[i], text) >= 0) return i;
    return -1;
  }
  // The pattern is upper-cased once ahead of the loop, each entry only when its turn comes.
  UpperCopy pattern(text);
  if (pattern.get() == nullptr) return -1;
  for (int32_t i = start; i < n; ++i) {
    if (array[i] == nullptr) continue;
    UpperCopy item(array[i]);
    // An entry whose copy could not be made is passed over, so in the case-free search -1 can also
    // mean that memory ran out.
    if (item.get() != nullptr && pro_wcs_find(item.get(), pattern.get()) >= 0) return i;
  }
  return -1;
}

namespace {

// A null string equals nothing, not even another null, so null entries in the arrays below are
// never found.
bool same_text(const char* a, const char* b, int32_t exact) {
  return a != nullptr && b != nullptr && (exact ? strcmp(a, b) : btk_stricmp(a, b)) == 0;
}

}  // namespace

extern "C" int32_t pro_str_array_find(const char* const* array, int32_t n, const char* text, int32_t exact) {
  if (array == nullptr || text == nullptr) return -1;
  for (int32_t i = 0; i < n; ++i)
    if (same_text(array[i], text, exact)) return i;
  return -1;
}

// Both texts must match at the same index: with {"a", "a"} and {"x", "y"}, the pair "a", "y" gives
// 1.
extern "C" int32_t pro_str_array_find_pair(const char* const* array1, const char* text1, const char* const* array2,
                                           const char* text2, int32_t n, int32_t exact) {
  if (array1 == nullptr || array2 == nullptr || text1 == nullptr || text2 == nullptr) return -1;
  for (int32_t i = 0; i < n; ++i)
    if (same_text(array1[i], text1, exact) && same_text(array2[i], text2, exact)) return i;
  return -1;
}

// The first pair that differs decides the sign, as in a dictionary order over arrays. Both arrays
// must hold n entries.
extern "C" int32_t pro_wcs_array_compare(const char16_t* const* array1, const char16_t* const* array2, int32_t n) {
  if (array1 == nullptr || array2 == nullptr) return check_pointers(array1, array2);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t difference = pro_wcscmp_null(array1[i], array2[i]);
    if (difference != 0) return difference;
  }
  return 0;
}

// The arguments are addresses of string pointers, not strings: this is the form in which qsort
// hands over elements of a char* array.
extern "C" int32_t pro_strptr_compare(const void* left, const void* right) {
  if (left == nullptr || right == nullptr) return check_pointers(left, right);
  const char* a = *static_cast<const char* const*>(left);
  const char* b = *static_cast<const char* const*>(right);
  if (a == nullptr || b == nullptr) return check_pointers(a, b);
  return strcmp(a, b);
}

// The pointers are not tested for null, so with n above 0 both must be real strings. Neither is
// read past its terminator: a shorter string differs there, and equal ones stop at the common end.
extern "C" int32_t pro_str_nocase_ncmp(const char* left, const char* right, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = fold_ascii((unsigned char)left[i]), b = fold_ascii((unsigned char)right[i]);
    if (a != b) return a - b;
    if (a == 0) break;
  }
  return 0;
}

extern "C" int32_t pro_str_nocase_cmp(const char* left, const char* right) {
  // The limit is only nominal here; the terminators end the comparison.
  return pro_str_nocase_ncmp(left, right, INT32_MAX);
}
