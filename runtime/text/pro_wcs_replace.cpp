// Pattern replacement in wide text, for results of fewer than 520 units.
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::length_of;

namespace {

constexpr size_t kLimit = 520;

// length(text) + length(replacement) - length(pattern) reaches the limit.
bool grows_past_limit(size_t text, size_t pattern, size_t replacement) {
  return text + replacement >= kLimit + pattern;
}

}  // namespace

extern "C" char16_t* pro_wcs_replace_first(char16_t* destination, const char16_t* text, const char16_t* pattern,
                                           const char16_t* replacement) {
  if (destination == nullptr || text == nullptr || pattern == nullptr || replacement == nullptr) return nullptr;
  const size_t text_length = length_of(text), pattern_length = length_of(pattern);
  const size_t replacement_length = length_of(replacement);
  if (grows_past_limit(text_length, pattern_length, replacement_length)) return nullptr;
  const int32_t at = pro_wcs_find(text, pattern);
  if (at < 0) return nullptr;
  // Built aside first: the destination may be the text itself.
  char16_t result[kLimit];
  memcpy(result, text, (size_t)at * 2);
  memcpy(result + at, replacement, replacement_length * 2);
  const size_t after = (size_t)at + pattern_length;
  memcpy(result + at + replacement_length, text + after, (text_length - after + 1) * 2);
  pro_wcscpy(destination, result);
  return destination + at;
}

extern "C" char16_t* pro_wcs_replace_all(char16_t* destination, const char16_t* text, const char16_t* pattern,
                                         const char16_t* replacement) {
  if (destination == nullptr || text == nullptr || pattern == nullptr || replacement == nullptr) return nullptr;
  const size_t text_length = length_of(text);
  if (text_length >= kLimit) return nullptr;
  // A copy of the text, so that the destination may be the text itself.
  char16_t rest[kLimit];
  memcpy(rest, text, (text_length + 1) * 2);
  const size_t pattern_length = length_of(pattern), replacement_length = length_of(replacement);
  if (grows_past_limit(text_length, pattern_length, replacement_length)) return pro_wcscpy(destination, rest);
  char16_t* out = destination;
  const char16_t* from = rest;
  if (pattern_length == 0) {
    // An empty pattern matches once, at the end.
    out = pro_wcscpy(out, from) + (text_length);
    pro_wcscpy(out, replacement);
    return destination;
  }
  for (int32_t at; (at = pro_wcs_find(from, pattern)) >= 0; from += at + pattern_length) {
    memcpy(out, from, (size_t)at * 2);
    out += at;
    memcpy(out, replacement, replacement_length * 2);
    out += replacement_length;
  }
  pro_wcscpy(out, from);
  return destination;
}
