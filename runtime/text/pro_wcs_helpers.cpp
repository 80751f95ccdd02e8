// Two wide-string helpers of the front ends: replace a unit, find a
// substring.
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"

extern "C" char16_t* pro_wcs_replace_char(const char16_t* source, char16_t* destination, char16_t from, char16_t to) {
  if (destination == nullptr) return nullptr;
  if (source == nullptr) {
    destination[0] = 0;
    return nullptr;
  }
  size_t i = 0;
  for (; source[i] != 0; ++i) destination[i] = source[i] == from ? to : source[i];
  destination[i] = 0;
  return destination;
}

extern "C" int32_t pro_wcs_find(const char16_t* text, const char16_t* pattern) {
  if (text == nullptr || pattern == nullptr) return -1;
  if (pattern[0] == 0) return (int32_t)pro_wcslen(text);
  for (size_t at = 0; text[at] != 0; ++at) {
    size_t k = 0;
    while (pattern[k] != 0 && text[at + k] == pattern[k]) ++k;
    if (pattern[k] == 0) return (int32_t)at;
    if (text[at + k] == 0) break;  // the rest of the text is shorter than the pattern
  }
  return -1;
}
