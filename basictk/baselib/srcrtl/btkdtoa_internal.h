// The two digit generators behind btk_dtoa_digits, shared between its files.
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

// Double arithmetic for up to 14 digits. Returns 1 with the digits written
// and K in *k, or 0 when the result is too close to a rounding boundary (or
// outside the range the error bound covers) to be decided this way.
int32_t btk_dtoa_fast(const btk_dtoa_request* req, char* buffer, char** digits, int32_t* k);

// Exact big-integer generation; always decides. Returns K.
int32_t btk_dtoa_exact(const btk_dtoa_request* req, char* buffer, char** digits);

// Adds one unit in the last of n digits ('9' carries left). Returns 1 when
// the carry leaves the first digit (every digit was '9' and is now '0').
int32_t btk_dtoa_round_up(char* digit, int32_t n);
