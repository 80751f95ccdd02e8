// The simple wildcard match ('*' any run, '?' one unit) and the '*'-only
// wide match with optional case folding.
//
// Both walk pattern and text together and, at a mismatch, go back to the
// last '*' and let it take one more unit. Going back further is never
// needed: an earlier '*' that took more would only give the later one less
// text to choose from, so the results are those of full backtracking in
// time linear in the product of the lengths.
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_match.h"

namespace {

template <typename Unit, typename Same>
int32_t star_match(const Unit* text, const Unit* pattern, bool question, Same same) {
  const Unit* star = nullptr;    // the pattern after the last run of '*'
  const Unit* resume = nullptr;  // where that run's text takes one more unit
  const Unit* p = pattern;
  const Unit* t = text;
  for (;;) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return 1;
      star = p;
      resume = t;
      continue;
    }
    if (*p == 0) {
      if (*t == 0) return 1;
    } else if (*t != 0 && ((question && *p == '?') || same(*p, *t))) {
      ++p;
      ++t;
      continue;
    }
    // The rest after a '*' needs a unit; the text's end gives no match.
    if (star == nullptr || *resume == 0) return 0;
    t = ++resume;
    p = star;
  }
}

template <typename Unit>
bool equal_units(Unit a, Unit b) {
  return a == b;
}

bool equal_folded(char16_t a, char16_t b) { return a == b || btk_lang_towlower(a) == btk_lang_towlower(b); }

}  // namespace

extern "C" int32_t pro_wildcard_match(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return 1;
  return star_match(text, pattern, true, equal_units<char>);
}

extern "C" int32_t pro_wcs_wildcard_match(const char16_t* text, const char16_t* pattern) {
  if (text == nullptr || pattern == nullptr) return 1;
  return star_match(text, pattern, true, equal_units<char16_t>);
}

extern "C" int32_t pro_simple_wildcard_match(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return 0;
  return star_match(text, pattern, true, equal_units<char>);
}

extern "C" int32_t pro_wcs_star_match(const char16_t* pattern, const char16_t* text, int32_t flags) {
  if (text == nullptr || pattern == nullptr) return 0;
  if (flags & PRO_STAR_MATCH_FOLD_CASE) return star_match(text, pattern, false, equal_folded);
  return star_match(text, pattern, false, equal_units<char16_t>);
}
