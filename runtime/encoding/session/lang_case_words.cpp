// Word-wise case by the session's rule: capitalising each alphabetic run,
// telling which cases a text holds, turning all-upper or all-lower text
// into capitalised words; and whether the rule maps the Latin-1 letters.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/lang_case_rule.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_case.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t btk_lang_wcs_capitalize(const char16_t* src, char16_t* dst) {
  if (src == nullptr || dst == nullptr) return 0;
  const btk_lang_case_rule* rule = btk_lang_case_rule_get();
  bool first = true;
  size_t i = 0;
  for (; src[i] != 0; ++i) {
    const char16_t c = src[i];
    if (!btk_iswalpha(c)) {
      dst[i] = c;
      first = true;
    } else {
      dst[i] = first ? btk_lang_case_upper(rule, c) : btk_lang_case_lower(rule, c);
      first = false;
    }
  }
  dst[i] = 0;
  return 1;
}

extern "C" void btk_lang_wcs_case_scan(const char16_t* text, int32_t* has_upper, int32_t* has_lower) {
  int32_t upper = 0, lower = 0;
  if (text != nullptr) {
    const btk_lang_case_rule* rule = btk_lang_case_rule_get();
    for (const char16_t* p = text; *p != 0 && !(upper && lower); ++p) {
      if (btk_lang_case_is_upper(rule, *p))
        upper = 1;
      else if (btk_lang_case_is_lower(rule, *p))
        lower = 1;
    }
  }
  if (has_upper != nullptr) *has_upper = upper;
  if (has_lower != nullptr) *has_lower = lower;
}

extern "C" void btk_lang_wcs_title_words(char16_t* text) {
  if (text == nullptr) return;
  bool start = true;
  for (char16_t* p = text; *p != 0; ++p) {
    if (start) *p = btk_lang_towupper(*p);
    start = *p == u' ' || *p == u'/';
  }
}

extern "C" char16_t* btk_lang_wcs_title_case_dup(const char16_t* text) {
  if (text == nullptr) return nullptr;
  int32_t upper = 0, lower = 0;
  btk_lang_wcs_case_scan(text, &upper, &lower);
  if (upper == lower) return nullptr;  // mixed case, or no letter at all
  const size_t units = pro_wcslen(text) + 1;
  if (units > UINT32_MAX / sizeof(char16_t)) return nullptr;
  char16_t* copy = static_cast<char16_t*>(memmgr_getmem((uint32_t)(units * sizeof(char16_t))));
  if (copy == nullptr) return nullptr;
  if (lower) {
    pro_wcscpy(copy, text);
    btk_lang_wcs_title_words(copy);
    return copy;
  }
  // All upper: lower-cased first, which leaves lower-case letters only, so
  // fixing the case gives capitalised words. That fix makes a copy of its
  // own; when it cannot, the result is null rather than lower-case text.
  btk_lang_wcs_tolower(text, copy);
  char16_t* fixed = btk_lang_wcs_title_case_dup(copy);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&copy));
  return fixed;
}

extern "C" void btk_lang_wcs_fix_case(char16_t* text) {
  char16_t* fixed = btk_lang_wcs_title_case_dup(text);
  if (fixed == nullptr) return;
  pro_wcscpy(text, fixed);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&fixed));
}

extern "C" int32_t btk_lang_latin1_case_on(void) { return btk_lang_case_rule_get()->latin1; }
