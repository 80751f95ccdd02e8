// Fixed-size non-negative big integers for the exact decimal conversion, and
// the table of powers of five that it scales with.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { BTK_BIGNUM_WORDS = 24, BTK_POW5_COUNT = 325 };

// Base 2^64, least significant word first. `top` is the index of the most
// significant word in use (0 for a one-word number, including zero); the
// words above it carry no meaning.
typedef struct btk_bignum {
  uint64_t word[BTK_BIGNUM_WORDS];
  int32_t top;
} btk_bignum;

// Entry i holds 5^(i+1); 5^325 takes 12 of the 24 words. Built by the
// compiler, so it is complete before any code runs.
extern const btk_bignum btk_pow5_table[BTK_POW5_COUNT];

// Kept for the start-up's call: the table needs no filling; returns 0.
int32_t btk_pow5_table_init(void);

// The helpers return 0, or -1 (leaving the result unspecified but never
// writing past its 24 words) when an input is malformed (top outside 0..23,
// n < 0) or the result would not fit. The result may be the input itself.

// result := a * m.
int32_t btk_bignum_mul64(const btk_bignum* a, uint64_t m, btk_bignum* result);
// result := a * 2^n for n >= 0.
int32_t btk_bignum_shl(const btk_bignum* a, int32_t n, btk_bignum* result);
// r := (r - t) * 10; -1 when t > r.
int32_t btk_bignum_sub_mul10(btk_bignum* r, const btk_bignum* t);

#ifdef __cplusplus
}

static_assert(sizeof(btk_bignum) == 200, "24 words and the top index, padded to 8");
static_assert(__builtin_offsetof(btk_bignum, top) == 192, "top index follows the 24 words");
#endif
