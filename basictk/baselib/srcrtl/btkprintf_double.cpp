// Floating pieces: e, f and g styles from the exact digits of
// btk_dtoa_digits. The digit generator gives at most BTK_DTOA_MAX_DIGITS
// digits; every double of magnitude 1e-30 or more has fewer significant
// digits than that, so any further digit a precision asks for is a '0'.
#include <math.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkdecimal_internal.h"
#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "basictk/baselib/srcrtl/btkprintf_conv.h"

namespace {

// Magnitudes below this print as zero.
const double kTiny = 1e-30;

int32_t dtoa(char* buffer, char** digits, double v, int32_t count, int32_t* negative, int32_t mode) {
  return btk_dtoa_digits(buffer, digits, v, count, negative, mode);
}
int32_t dtoa(char16_t* buffer, char16_t** digits, double v, int32_t count, int32_t* negative, int32_t mode) {
  return btk_dtoa_digits_w(buffer, digits, v, count, negative, mode);
}

size_t length_of(const char* s) { return strlen(s); }
size_t length_of(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) n++;
  return n;
}

// The digits of one conversion, '0' past the generated ones.
template <class Unit>
struct Digits {
  const Unit* text;
  int32_t length;
  Unit at(int32_t i) const { return i < length ? text[i] : (Unit)'0'; }
};

template <class Unit>
Unit* put_digits(Unit* out, const Digits<Unit>& d, int32_t from, int32_t to) {
  int32_t generated = to < d.length ? to : d.length;
  for (int32_t i = from; i < generated; i++) *out++ = d.text[i];
  for (int32_t i = from > generated ? from : generated; i < to; i++) *out++ = '0';
  return out;
}

template <class Unit>
Unit* put_zeros(Unit* out, int32_t n) {
  for (int32_t i = 0; i < n; i++) *out++ = '0';
  return out;
}

// e style: d[.ddd]e+XX, at least two exponent digits.
template <class Unit>
Unit* e_style(Unit* out, const Digits<Unit>& d, int32_t n, int32_t dp, bool alt, Unit letter) {
  *out++ = d.at(0);
  if (n > 1 || alt) {
    *out++ = '.';
    out = put_digits(out, d, 1, n);
  }
  *out++ = letter;
  int32_t x = dp - 1;
  *out++ = x < 0 ? '-' : '+';
  if (x < 0) x = -x;
  if (x >= 100) *out++ = (Unit)('0' + x / 100);
  *out++ = (Unit)('0' + x / 10 % 10);
  *out++ = (Unit)('0' + x % 10);
  return out;
}

// f style with n digits of which the first dp stand before the point.
template <class Unit>
Unit* f_style(Unit* out, const Digits<Unit>& d, int32_t n, int32_t dp, bool alt) {
  if (dp <= 0) {
    *out++ = '0';
    if (dp == 0 && n == 0) return out;
    *out++ = '.';
    out = put_zeros(out, -dp);
    return put_digits(out, d, 0, n);
  }
  if (dp >= n) {
    out = put_digits(out, d, 0, n);
    out = put_zeros(out, dp - n);
    if (alt) *out++ = '.';
    return out;
  }
  out = put_digits(out, d, 0, dp);
  *out++ = '.';
  return put_digits(out, d, dp, n);
}

// f style straight from the bits, for magnitudes below 2^63 and above
// 2^-67 (or zero) and precisions up to kFixedMaxPrecision: |v| = m * 2^-s
// splits into the integer part m >> s and the fraction f / 2^s, whose first
// p digits are f * 10^p >> s exactly (below 2^110, so 128 bits hold it);
// the bits shifted out decide the rounding, an exact half going to the even
// last digit. False outside that range.
const int32_t kFixedMaxPrecision = 17;

template <class Unit>
bool fixed_exact(Unit*& out, double v, int32_t p, bool alt) {
  typedef unsigned __int128 u128;
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  const int32_t biased = (int32_t)(bits >> 52) & 0x7FF;
  uint64_t m = bits & ((1ull << 52) - 1);
  int32_t s = 1074;
  if (biased != 0) {
    m |= 1ull << 52;
    s = 1075 - biased;
  }
  if (m == 0) s = 0;
  if (s < -10 || s > 120) return false;
  uint64_t whole = 0, fraction = 0;
  if (s <= 0) {
    whole = m << -s;
    s = 0;
  } else if (s < 64) {
    whole = m >> s;
    fraction = m & ((1ull << s) - 1);
  } else {
    fraction = m;
  }
  const uint64_t unit = btk_decimal::kPowersOfTen[p];
  const u128 scaled = (u128)fraction * unit;
  uint64_t digits = (uint64_t)(scaled >> s);
  if (s > 0) {
    const u128 rest = scaled - ((u128)digits << s);
    const u128 half = (u128)1 << (s - 1);
    // A tie with no digit before it (0.5 to no places) rounds up, as the
    // exact digit generator rounds it.
    const uint64_t last = p > 0 ? digits : whole;
    if (rest > half || (rest == half && ((last & 1) != 0 || (digits | whole) == 0))) {
      if (++digits == unit) {
        digits = 0;
        whole++;
      }
    }
  }
  const int32_t length = btk_decimal::decimal_length(whole);
  out = btk_decimal::put_decimal(out + length, whole) + length;
  if (p > 0 || alt) *out++ = '.';
  for (int32_t i = 0; i < p; i++) out[i] = '0';
  if (digits != 0) btk_decimal::put_decimal(out + p, digits);
  out += p;
  return true;
}

template <class Unit>
int32_t format_double(btk_printf_spec* spec, Unit** buffer, const Unit* const texts[4]) {
  double v = spec->argument->value.d;
  int32_t conv = spec->conversion;
  bool upper = (conv & 0x20) == 0;
  if (!isfinite(v)) {
    bool infinite = isinf(v);
    if (infinite && v < 0) spec->sign = '-';
    *buffer = const_cast<Unit*>(texts[(infinite ? 0 : 2) + (upper ? 1 : 0)]);
    return 3;
  }
  if (fabs(v) < kTiny) v = 0.0;  // also drops the sign of a negative zero

  int32_t p = spec->precision;
  bool alt = (spec->flags & BTK_PF_ALT) != 0;
  if ((conv | 0x20) == 'f' && p <= kFixedMaxPrecision) {
    Unit* out = *buffer;
    if (fixed_exact(out, v, p, alt)) {
      if (signbit(v)) spec->sign = '-';
      *out = 0;
      return (int32_t)(out - *buffer);
    }
  }
  Unit work[BTK_DTOA_BUFFER_SIZE];
  Unit* first;
  int32_t negative = 0;
  int32_t lower = conv | 0x20;
  int32_t k, dp, n;
  if (lower == 'f') {
    k = dtoa(work, &first, v, p, &negative, 'f');
    dp = k + 1;
    if (first[0] == '0' && v != 0) dp = 1 - p;  // rounded to nothing
    n = p + dp;
  } else {
    n = lower == 'e' ? p + 1 : p;
    k = dtoa(work, &first, v, n, &negative, 'e');
    dp = k + 1;
  }
  Digits<Unit> d{first, (int32_t)length_of(first)};
  if (negative) spec->sign = '-';

  Unit* out = *buffer;
  if (lower == 'g') {
    if (!alt) {
      int32_t last = n < d.length ? n : d.length;
      while (last > 1 && d.text[last - 1] == '0') last--;
      n = last;
    }
    if (dp < -3 || dp > p)
      out = e_style(out, d, n, dp, alt, (Unit)(upper ? 'E' : 'e'));
    else
      out = f_style(out, d, n, dp, alt);
  } else if (lower == 'e') {
    out = e_style(out, d, n, dp, alt, (Unit)conv);
  } else {
    out = f_style(out, d, n, dp, alt);
  }
  *out = 0;
  return (int32_t)(out - *buffer);
}

}  // namespace

extern "C" int32_t btk_printf_format_double(btk_printf_spec* spec, char** buffer, const char* const texts[4]) {
  return format_double(spec, buffer, texts);
}

extern "C" int32_t btk_wprintf_format_double(btk_printf_spec* spec, char16_t** buffer, const char16_t* const texts[4]) {
  return format_double(spec, buffer, texts);
}
