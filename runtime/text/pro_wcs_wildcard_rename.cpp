// Renaming by '*' patterns: what each '*' of the pattern matched in the
// text takes the place of the same '*' of the template.
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::length_of;

extern "C" int32_t pro_wcs_star_positions(const char16_t* text, int32_t* positions, int32_t capacity) {
  if (text == nullptr) return 0;
  int32_t count = 0;
  for (size_t i = 0; text[i] != 0; ++i) {
    if (text[i] != u'*') continue;
    if (positions != nullptr && count < capacity) positions[count] = (int32_t)i;
    ++count;
  }
  return count;
}

namespace {

bool same_units(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The start in the text of the first occurrence of n pattern units at or
// after from, or SIZE_MAX. An empty piece matches where it is.
size_t find_piece(const char16_t* text, size_t text_length, size_t from, const char16_t* piece, size_t n) {
  for (size_t at = from; at + n <= text_length; ++at)
    if (same_units(text + at, piece, n)) return at;
  return SIZE_MAX;
}

}  // namespace

extern "C" int32_t pro_wcs_wildcard_rename(const char16_t* pattern, const char16_t* template_text, const char16_t* text,
                                           char16_t* destination) {
  if (pattern == nullptr || template_text == nullptr || text == nullptr || destination == nullptr) return 0;
  const int32_t stars = pro_wcs_star_positions(pattern, nullptr, 0);
  if (pro_wcs_star_positions(template_text, nullptr, 0) != stars) return 0;
  // Where each '*' of the pattern starts and ends its match in the text.
  pro_text::WorkBuffer<size_t, 32> spans(2 * (size_t)stars + 2);
  if (spans.data() == nullptr) return 0;
  size_t* span = spans.data();
  const size_t text_length = length_of(text);
  const char16_t* piece = pattern;
  size_t at = 0;
  for (int32_t k = 0; k <= stars; ++k) {
    const char16_t* star = pro_wcschr(piece, u'*');
    const size_t n = star != nullptr ? (size_t)(star - piece) : length_of(piece);
    size_t found;
    if (k == 0) {
      // The first piece must start the text.
      found = n <= text_length && same_units(text, piece, n) ? 0 : SIZE_MAX;
    } else if (k == stars) {
      // The last piece must end the text.
      found = text_length >= at + n && same_units(text + text_length - n, piece, n) ? text_length - n : SIZE_MAX;
    } else {
      found = find_piece(text, text_length, at, piece, n);
    }
    if (found == SIZE_MAX) return 0;
    if (k == 0 && stars == 0 && n != text_length) return 0;  // no '*': the whole text
    if (k > 0) span[2 * k - 1] = found;                      // the '*' before this piece ends here
    at = found + n;
    if (k < stars) span[2 * k] = at;  // the '*' after this piece starts here
    if (star != nullptr) piece = star + 1;
  }
  // Built aside first: the destination may be the text or the template.
  // The '*' matches do not overlap, so they take at most the text's length.
  pro_text::WorkBuffer<char16_t, 260> name(length_of(template_text) + text_length + 1);
  if (name.data() == nullptr) return 0;
  char16_t* out = name.data();
  int32_t k = 0;
  for (const char16_t* t = template_text; *t != 0; ++t) {
    if (*t != u'*') {
      *out++ = *t;
      continue;
    }
    for (size_t i = span[2 * k]; i < span[2 * k + 1]; ++i) *out++ = text[i];
    ++k;
  }
  *out = 0;
  pro_wcscpy(destination, name.data());
  return 1;
}
