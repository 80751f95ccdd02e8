// Decimal digits for the integer and floating conversions: the length of
// a number and its digits written backwards, two at a time from the table
// of pairs "00" to "99".
#pragma once
#include <stdint.h>
#include <string.h>

namespace btk_decimal {

inline constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr uint64_t kPowersOfTen[20] = {1u,
                                              10u,
                                              100u,
                                              1000u,
                                              10000u,
                                              100000u,
                                              1000000u,
                                              10000000u,
                                              100000000u,
                                              1000000000u,
                                              10000000000u,
                                              100000000000u,
                                              1000000000000u,
                                              10000000000000u,
                                              100000000000000u,
                                              1000000000000000u,
                                              10000000000000000u,
                                              100000000000000000u,
                                              1000000000000000000u,
                                              10000000000000000000u};

// Decimal digits of v, at least one: the bit length times log10(2) gives
// the count or one less. v | 1 has as many digits as v and is never 0.
inline int32_t decimal_length(uint64_t v) {
  v |= 1;
  const int32_t bits = 64 - __builtin_clzll(v);
  const int32_t guess = (bits * 1233) >> 12;
  return guess + (v >= kPowersOfTen[guess] ? 1 : 0);
}

// Two digits (pair_index below 100) ending just before p, as one store for
// bytes.
template <class Unit>
inline Unit* put_pair(Unit* p, uint32_t pair_index) {
  const char* pair = kPairs + 2 * pair_index;
  p -= 2;
  if constexpr (sizeof(Unit) == 1) {
    memcpy(p, pair, 2);
  } else {
    p[0] = (Unit)pair[0];
    p[1] = (Unit)pair[1];
  }
  return p;
}

// Exactly four digits of v (below 10^4) ending just before p.
template <class Unit>
inline Unit* put_four(Unit* p, uint32_t v) {
  return put_pair(put_pair(p, v % 100), v / 100);
}

// Exactly eight digits of v (below 10^8) ending just before p. The digits
// are made side by side in one 64-bit word, a byte each in text order:
// v splits into two halves of four digits in 32-bit lanes, each half into
// two pairs in 16-bit lanes, each pair into two digits, by multiplications
// that stay within their lanes (x * 10486 >> 20 is x / 100 below 10^4,
// x * 103 >> 10 is x / 10 below 100).
template <class Unit>
inline Unit* put_eight(Unit* p, uint32_t v) {
  const uint64_t halves = (v / 10000) | ((uint64_t)(v % 10000) << 32);
  const uint64_t high_pairs = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t pairs = high_pairs | ((halves - high_pairs * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  const uint64_t digits = (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
  p -= 8;
  if constexpr (sizeof(Unit) == 1 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    memcpy(p, &digits, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = (Unit)((digits >> (8 * i)) & 0xFF);
  }
  return p;
}

// Decimal digits of v ending just before p, at least one: eight-digit
// blocks from the end while more than eight remain, then pairs.
template <class Unit>
inline Unit* put_decimal(Unit* p, uint64_t v) {
  while (v > UINT32_MAX) {
    p = put_eight(p, (uint32_t)(v % 100000000u));
    v /= 100000000u;
  }
  uint32_t w = (uint32_t)v;
  if (w >= 100000000u) {
    p = put_eight(p, w % 100000000u);
    w /= 100000000u;
  }
  if (w >= 10000) {
    p = put_four(p, w % 10000);
    w /= 10000;
  }
  if (w >= 100) {
    p = put_pair(p, w % 100);
    w /= 100;
  }
  if (w >= 10) return put_pair(p, w);
  *--p = (Unit)('0' + w);
  return p;
}

}  // namespace btk_decimal
