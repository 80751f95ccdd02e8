// Bit arrays over 32-bit words: bit b lives in word b / 32 under the mask
// 1 << (b % 32). Every operation takes the array's length in words, so the
// valid bits are 0 to 32 * words - 1. A bit outside them is reported
// ("bit_array_clear_bit", "Bad call") through dbg_err_crash_fmt and the
// operation gives 0; a list operation stops at that bit, the bits before it
// staying changed. Bit lists are ended by a negative number.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t bit_array_test_bit(const uint32_t* array, int32_t words, int32_t bit);
// Both give the bit's old value.
int32_t bit_array_set_bit(uint32_t* array, int32_t words, int32_t bit);
int32_t bit_array_clear_bit(uint32_t* array, int32_t words, int32_t bit);
// 1 when any listed bit is set.
int32_t bit_array_test_any(const uint32_t* array, int32_t words, int32_t bit, ...);
// 1 when every listed bit was changed.
int32_t bit_array_set_list(uint32_t* array, int32_t words, int32_t bit, ...);
int32_t bit_array_clear_list(uint32_t* array, int32_t words, int32_t bit, ...);

// a == b; a and b share a bit; a holds every bit of b. 0 when either is null.
int32_t bit_array_equal(const uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_intersects(const uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_contains(const uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_any(const uint32_t* a, int32_t words);

// 1, or 0 for a null array. The last three are a op= b.
int32_t bit_array_copy(uint32_t* destination, const uint32_t* source, int32_t words);
int32_t bit_array_zero(uint32_t* a, int32_t words);
int32_t bit_array_fill(uint32_t* a, int32_t words);
int32_t bit_array_or(uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_and(uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_and_not(uint32_t* a, const uint32_t* b, int32_t words);

#ifdef __cplusplus
}
#endif
