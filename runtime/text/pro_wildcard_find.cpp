// Tests for wildcard characters in a text or a pattern.
#include "runtime/text/pro_match.h"

namespace {

// The first '*', else the first '?', else null.
template <typename Unit>
Unit* find_wildcard(const Unit* text) {
  if (text == nullptr) return nullptr;
  const Unit* question = nullptr;
  for (const Unit* p = text; *p != 0; ++p) {
    if (*p == '*') return const_cast<Unit*>(p);
    if (*p == '?' && question == nullptr) question = p;
  }
  return const_cast<Unit*>(question);
}

}  // namespace

extern "C" int32_t pro_has_wildcard(const char* text) { return find_wildcard(text) != nullptr; }

extern "C" int32_t pro_str_has_wildcard(const char* text) { return find_wildcard(text) != nullptr; }

extern "C" char* pro_find_wildcard(const char* text) { return find_wildcard(text); }

extern "C" char16_t* pro_wcs_find_wildcard(const char16_t* text) { return find_wildcard(text); }

extern "C" int32_t pro_wcs_has_glob_chars(const char16_t* pattern) {
  if (pattern == nullptr) return 0;
  for (const char16_t* p = pattern; *p != 0; ++p) {
    if (*p == '\\') {
      // The escaped unit is no wildcard, whatever it is.
      if (*++p == 0) return 0;
    } else if (*p == '*' || *p == '?' || *p == '[' || *p == '{') {
      return 1;
    }
  }
  return 0;
}

extern "C" int32_t pro_str_all_stars(const char* text, int32_t) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != '*') return 0;
  return 1;
}
