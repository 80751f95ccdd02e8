// Case-free comparison of wide strings by the session's case rules, and
// ordinal comparison against narrow text.
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

// Equal units go on; differing ones compare by their upper cases.
int32_t compare_nocase(const char16_t* left, const char16_t* right, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char16_t a = left[i], b = right[i];
    if (a == b) {
      // Both texts end together here, which also stops the loop when n is SIZE_MAX.
      if (a == 0) return 0;
      continue;
    }
    // 'a' against 'B' gives 65 - 66 = -1, while 'a' against 'A' gives 0 and the loop goes on.
    const int32_t difference = (int32_t)btk_lang_towupper(a) - (int32_t)btk_lang_towupper(b);
    if (difference != 0) return difference;
  }
  return 0;
}

// Returns true when a null pointer decides the comparison. On false *result stays unset, so
// callers read it only after true.
bool null_rule(const void* left, const void* right, int32_t* result) {
  if (left != nullptr && right != nullptr) return false;
  *result = left == right ? 0 : (left == nullptr ? -1 : 1);
  return true;
}

}  // namespace

extern "C" int32_t pro_wcsicmp(const char16_t* left, const char16_t* right) {
  return compare_nocase(left, right, SIZE_MAX);
}

extern "C" int32_t pro_wcsicmp_null(const char16_t* left, const char16_t* right) {
  int32_t result;
  return null_rule(left, right, &result) ? result : pro_wcsicmp(left, right);
}

extern "C" int32_t pro_wcsnicmp(const char16_t* left, const char16_t* right, int32_t n) {
  // The test must precede the cast: -1 as size_t would be SIZE_MAX and lift the limit.
  return n <= 0 ? 0 : compare_nocase(left, right, (size_t)n);
}

extern "C" int32_t pro_wcs_cmp_mbs(const char16_t* wide, const char* narrow) {
  int32_t result;
  // Nulls must be settled before the conversion, whose constructor calls strlen on the narrow
  // text.
  if (null_rule(wide, narrow, &result)) return result;
  pro_text::WideOfNarrow converted(narrow);
  // Running out of memory gives 1, the same value as a greater wide text. After a failed
  // conversion, the part converted so far is compared.
  return converted.get() == nullptr ? 1 : pro_wcscmp(wide, converted.get());
}

extern "C" int32_t pro_wcsncmp_mbs(const char16_t* wide, const char* narrow, size_t n) {
  int32_t result;
  if (null_rule(wide, narrow, &result)) return result;
  pro_text::WideOfNarrow converted(narrow);
  // Here n counts wide units after conversion, not narrow bytes; the narrow text is converted
  // whole whatever n is.
  return converted.get() == nullptr ? 1 : pro_wcsncmp(wide, converted.get(), n);
}
