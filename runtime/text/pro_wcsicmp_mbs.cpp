// Case-free comparison of wide text against narrow text: printable ASCII
// position by position, the rest through a wide copy of the narrow rest.
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

bool plain(uint32_t c) { return c == 0 || (c >= 32 && c <= 126); }

// Over at most n positions; the rest of both texts goes to pro_wcsnicmp
// once either holds something other than printable ASCII.
int32_t compare(const char16_t* wide, const char* narrow, size_t n) {
  if (wide == nullptr || narrow == nullptr) return wide == (const void*)narrow ? 0 : (wide == nullptr ? -1 : 1);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t w = wide[i], c = (unsigned char)narrow[i];
    if (!plain(w) || !plain(c)) {
      pro_text::WideOfNarrow rest(narrow + i);
      if (rest.get() == nullptr) return 1;
      const size_t left = n - i;
      return pro_wcsnicmp(wide + i, rest.get(), left > INT32_MAX ? INT32_MAX : (int32_t)left);
    }
    if (w == c) {
      if (w == 0) return 0;
      continue;
    }
    const int32_t difference = (int32_t)btk_lang_towupper((char16_t)w) - pro_toupper_char((int32_t)c);
    if (difference != 0) return difference;
  }
  return 0;
}

}  // namespace

extern "C" int32_t pro_wcsicmp_mbs(const char16_t* wide, const char* narrow) { return compare(wide, narrow, SIZE_MAX); }

extern "C" int32_t pro_wcsnicmp_mbs(const char16_t* wide, const char* narrow, int32_t n) {
  return n <= 0 ? 0 : compare(wide, narrow, (size_t)n);
}
