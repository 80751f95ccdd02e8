// The digit generators behind btk_dtoa_digits, shared between its files.
#pragma once
#include <stdint.h>

// A finite non-zero double taken apart: |value| = mantissa * 2^exponent2.
typedef struct btk_dtoa_request {
  double magnitude;   // |value|
  uint64_t mantissa;  // with the hidden bit for a normal number
  int32_t exponent2;
  int32_t k0;     // estimate of the first digit's exponent: true one is k0 or k0 - 1
  int32_t count;  // digits asked for, already within the buffer's limits
  int32_t fixed;  // 1 in mode 'f', 0 in mode 'e'
} btk_dtoa_request;

// Powers of ten 10^q for q from BTK_POW10_128_FIRST to BTK_POW10_128_LAST
// as 128-bit mantissas (high word first): the entry of 10^q is
// floor(10^q * 2^(127 - btk_floor_log2_pow10(q))), between 2^127 and 2^128.
enum { BTK_POW10_128_FIRST = -310, BTK_POW10_128_LAST = 345, BTK_POW10_128_COUNT = 656 };
extern const uint64_t btk_pow10_128_table[BTK_POW10_128_COUNT][2];

// floor(q * log2(10)), exact for |q| up to 1233.
static inline int32_t btk_floor_log2_pow10(int32_t q) { return (q * 1741647) >> 19; }

// Double arithmetic for up to 14 digits. Returns 1 with the digits written
// and K in *k, or 0 when the result is too close to a rounding boundary (or
// outside the range the error bound covers) to be decided this way.
int32_t btk_dtoa_fast(const btk_dtoa_request* req, char* buffer, char** digits, int32_t* k);

// 128-bit arithmetic for results of 1 to 19 digits: the same contract as
// btk_dtoa_fast, for requests the double arithmetic cannot take (more than
// 14 digits, or too close to a rounding boundary for its error bound).
int32_t btk_dtoa_u128(const btk_dtoa_request* req, char* buffer, char** digits, int32_t* k);

// Exact big-integer generation; always decides. Returns K.
int32_t btk_dtoa_exact(const btk_dtoa_request* req, char* buffer, char** digits);

// Adds one unit in the last of n digits ('9' carries left). Returns 1 when
// the carry leaves the first digit (every digit was '9' and is now '0').
int32_t btk_dtoa_round_up(char* digit, int32_t n);
