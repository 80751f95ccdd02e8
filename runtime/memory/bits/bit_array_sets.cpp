// Whole bit arrays: comparisons and word-by-word operations. A length of 0
// or below is an empty array.
#include "runtime/memory/bits/bitarray.h"

// Comparisons stop at the first word that decides the result, while the changing operations run
// over the full length and write into their first argument. Null arrays give 0 before any word is
// read. A length of 0 or below skips the loops, so bit_array_equal and bit_array_contains then
// give 1, and bit_array_intersects and bit_array_any give 0.
extern "C" int32_t bit_array_equal(const uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

extern "C" int32_t bit_array_intersects(const uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) {
    if (a[i] & b[i]) return 1;
  }
  return 0;
}

extern "C" int32_t bit_array_contains(const uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) {
    // Keeps the bits of b that a lacks: a = 0110 and b = 1100 leave 1000, so the answer is 0.
    if (b[i] & ~a[i]) return 0;
  }
  return 1;
}

extern "C" int32_t bit_array_any(const uint32_t* a, int32_t words) {
  if (a == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) {
    if (a[i] != 0) return 1;
  }
  return 0;
}

extern "C" int32_t bit_array_copy(uint32_t* destination, const uint32_t* source, int32_t words) {
  if (destination == nullptr || source == nullptr) return 0;
  // Copies upwards, so a destination that overlaps the source from above would receive repeated
  // words.
  for (int32_t i = 0; i < words; i++) destination[i] = source[i];
  return 1;
}

extern "C" int32_t bit_array_zero(uint32_t* a, int32_t words) {
  if (a == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) a[i] = 0;
  return 1;
}

extern "C" int32_t bit_array_fill(uint32_t* a, int32_t words) {
  if (a == nullptr) return 0;
  // Sets all 32 bits of each word, even those beyond a bit count that is no multiple of 32.
  for (int32_t i = 0; i < words; i++) a[i] = 0xFFFFFFFFu;
  return 1;
}

extern "C" int32_t bit_array_or(uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) a[i] |= b[i];
  return 1;
}

extern "C" int32_t bit_array_and(uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) a[i] &= b[i];
  return 1;
}

extern "C" int32_t bit_array_and_not(uint32_t* a, const uint32_t* b, int32_t words) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < words; i++) a[i] &= ~b[i];
  return 1;
}
