// The evaluator's literal tests, its tolerance compare and the identifier
// scan.
#include <math.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/pro_eval.h"

namespace {

bool is_digit(char16_t c) { return c >= '0' && c <= '9'; }

const char16_t* skip_space(const char16_t* p) {
  while (*p != 0 && btk_iswspace(*p)) ++p;
  return p;
}

const char16_t* skip_sign(const char16_t* p) { return *p == '-' || *p == '+' ? p + 1 : p; }

const char16_t* skip_digits(const char16_t* p) {
  while (is_digit(*p)) ++p;
  return p;
}

bool identifier_start(char16_t c, int32_t mode) { return expr_is_letter(c) || c == '_' || (mode != 0 && c == '$'); }

bool identifier_part(char16_t c, int32_t mode) { return identifier_start(c, mode) || is_digit(c) || c == ':'; }

}  // namespace

extern "C" int32_t expr_is_integer_literal(const char16_t* text) {
  if (text == nullptr) return 0;
  const char16_t* p = skip_sign(skip_space(text));
  const char16_t* digits = p;
  p = skip_digits(p);
  // Catches an empty text or a lone sign, which would otherwise reach the terminator and pass.
  if (p == digits) return 0;
  return *skip_space(p) == 0;
}

extern "C" int32_t expr_is_real_literal(const char16_t* text) {
  if (text == nullptr) return 0;
  const char16_t* p = skip_sign(skip_space(text));
  const char16_t* whole = p;
  p = skip_digits(p);
  bool digits = p != whole;
  if (*p == '.') {
    // Here p[1] may be the terminator, which is no digit, so "5." ends without reading further.
    if (!is_digit(p[1])) return 0;
    p = skip_digits(p + 1);
    digits = true;
  }
  if (!digits) return 0;
  if (*p == 'e' || *p == 'E') {
    p = skip_sign(p + 1);
    if (!is_digit(*p)) return 0;
    // Three digits keep the value at 999 or less, so a long exponent cannot overflow it. The sign
    // plays no part: "1e-39" is refused like "1e39".
    int32_t value = 0;
    for (int32_t i = 0; i < 3 && is_digit(*p); ++i, ++p) value = value * 10 + (*p - '0');
    if (value > 38) return 0;
    p = skip_digits(p);
  }
  return *skip_space(p) == 0;
}

extern "C" int32_t expr_tolerance_equal(double a, double b) {
  // Near zero a bound relative to a would shrink to almost nothing, so tiny values are settled
  // first: 0 and 1e-31 are equal, 0 and 1e-29 are not.
  const bool a_zero = fabs(a) <= 1e-30, b_zero = fabs(b) <= 1e-30;
  if (a_zero || b_zero) return a_zero && b_zero;
  return fabs(a - b) <= fabs(a) * 1e-12;
}

extern "C" int32_t expr_is_letter(char16_t unit) { return btk_iswalpha(unit) || !btk_iswascii(unit); }

extern "C" int32_t expr_scan_identifier(const char16_t* text, char16_t* destination, const char16_t** end, int32_t size,
                                        int32_t mode, int32_t quote, const char16_t** start) {
  if (text == nullptr) return 4;
  // The unit just ahead of p, which tells a name from the tail of a number. In "2e5+ab" the run
  // "e5" follows '2' and is passed over; "ab" follows '+' and is returned.
  char16_t before = 0;
  const char16_t* p = text;
  for (;;) {
    const char16_t c = *p;
    if (c == 0 || (c == '/' && p[1] == '*')) return 4;
    if (quote != 0 && c == '"') {
      ++p;
      while (*p != 0 && *p != '"') ++p;
      if (*p == 0) return 4;
      before = *p++;
      continue;
    }
    if (!identifier_start(c, mode)) {
      before = c;
      ++p;
      continue;
    }
    const char16_t* first = p;
    while (identifier_part(*p, mode)) ++p;
    // Letters right after a digit or '.' belong to a number ("2e5", "1.5x").
    if (is_digit(before) || before == '.') {
      before = p[-1];
      continue;
    }
    if (start != nullptr) *start = first;
    if (end != nullptr) *end = p;
    const int64_t length = p - first;
    // The terminator needs a unit of its own: with size 4 "abc" fits, while "abcd" is cut to "abc"
    // and gives 109.
    if (length >= size) {
      if (size >= 1) {
        for (int32_t i = 0; i < size - 1; ++i) destination[i] = first[i];
        destination[size - 1] = 0;
      }
      return 109;
    }
    for (int64_t i = 0; i < length; ++i) destination[i] = first[i];
    destination[length] = 0;
    return 0;
  }
}
