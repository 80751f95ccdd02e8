// The 128-bit path of the digit generator: results of 1 to 19 digits from
// |value| * 10^q, with 10^q a 128-bit mantissa of the table.
//
// The product of the 53-bit mantissa and the entry is cut to the integer
// part and 64 bits of fraction. The entry is short of 10^q by less than one
// unit of its last place and the cut drops less than one unit of the
// fraction's, so the true value lies within 3 units of the fraction's last
// place above the result. A fraction that close to one half, and an integer
// part whose digit count the error could change, go to the exact path.
#include <string.h>

#include "basictk/baselib/srcrtl/btkdecimal_internal.h"
#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "basictk/baselib/srcrtl/btkdtoa_internal.h"

namespace {

typedef unsigned __int128 u128;

using btk_decimal::kPowersOfTen;

constexpr uint64_t kHalf = UINT64_C(1) << 63;

// |value| * 10^q as an integer part and 64 bits of fraction, within 3
// units of the fraction's last place below the true value; false when q
// lies outside the table or the integer part does not fit 64 bits.
bool scaled(const btk_dtoa_request* req, int32_t q, uint64_t* integer, uint64_t* fraction) {
  if (q < BTK_POW10_128_FIRST || q > BTK_POW10_128_LAST) return false;
  const uint64_t* entry = btk_pow10_128_table[q - BTK_POW10_128_FIRST];
  const u128 low = (u128)req->mantissa * entry[1];
  const u128 high = (u128)req->mantissa * entry[0] + (uint64_t)(low >> 64);
  const uint64_t p0 = (uint64_t)low, p1 = (uint64_t)high, p2 = (uint64_t)(high >> 64);
  // value * 10^q = P * 2^(exponent2 + L - 127); the integer part is P >> s,
  // and the 128 bits of P >> (s - 64) are the integer part and the fraction.
  const int32_t r = 127 - btk_floor_log2_pow10(q) - req->exponent2 - 64;
  if (r < 0 || r >= 128) return false;
  u128 x;
  if (r == 0) {
    if (p2 != 0) return false;
    x = ((u128)p1 << 64) | p0;
  } else if (r < 64) {
    if ((p2 >> r) != 0) return false;
    x = ((((u128)p1 << 64) | p0) >> r) | ((u128)p2 << (128 - r));
  } else {
    x = (((u128)p2 << 64) | p1) >> (r - 64);
  }
  *integer = (uint64_t)(x >> 64);
  *fraction = (uint64_t)x;
  return true;
}

// The integer nearest to the scaled value, in *n; false when the error
// bound leaves it open (a tie among them).
bool nearest(uint64_t integer, uint64_t fraction, uint64_t* n) {
  if (fraction <= kHalf - 3) {
    *n = integer;
    return true;
  }
  if (fraction > kHalf) {
    *n = integer + 1;
    return true;
  }
  return false;
}

// Whether the scaled value, whose integer part has `count` digits or
// fewer, is certainly below 10^count: nines throughout with a fraction
// within the error of 1 leave it open.
bool below_next_power(uint64_t integer, uint64_t fraction, int32_t count) {
  return integer != kPowersOfTen[count] - 1 || fraction < UINT64_MAX - 2;
}

}  // namespace

int32_t btk_dtoa_u128(const btk_dtoa_request* req, char* buffer, char** digits, int32_t* k) {
  uint64_t integer, fraction;
  int32_t exp10, count;
  if (req->fixed) {
    // count places after the point: the digits are those of |value| * 10^count.
    if (!scaled(req, req->count, &integer, &fraction) || integer == 0) return 0;
    count = btk_decimal::decimal_length(integer);
    if (count > 19 || !below_next_power(integer, fraction, count)) return 0;
    exp10 = count - req->count - 1;
  } else {
    count = req->count;
    if (count < 1 || count > 19) return 0;
    exp10 = req->k0;
    if (!scaled(req, count - 1 - exp10, &integer, &fraction)) return 0;
    if (integer < kPowersOfTen[count - 1]) {
      if (!below_next_power(integer, fraction, count - 1)) return 0;
      // The first digit sits one place lower.
      exp10--;
      if (!scaled(req, count - 1 - exp10, &integer, &fraction)) return 0;
      if (integer < kPowersOfTen[count - 1]) return 0;
    }
    if (integer >= kPowersOfTen[count]) return 0;
  }
  uint64_t n;
  if (!nearest(integer, fraction, &n)) return 0;
  char* digit = buffer + 1;
  if (n == kPowersOfTen[count]) {
    // Rounded up to the next power of ten: a carry out of the first digit.
    digit--;
    digit[0] = '1';
    memset(digit + 1, '0', (size_t)count);
    exp10++;
  } else {
    btk_decimal::put_decimal(digit + count, n);  // n has count digits
  }
  buffer[1 + count] = 0;
  *digits = digit;
  *k = exp10;
  return 1;
}
