// Word-by-word arithmetic on btk_bignum: multiply by a word, shift left, and
// the subtract-then-times-ten step of the digit loop.
#include "basictk/baselib/srcrtl/btkbignum.h"

// The helpers check their operands, then pass a carry, borrow or spilled bits from word to word.
// On success each leaves top at the highest non-zero word, which lets callers compare two numbers
// by top first. Some -1 returns come after words were overwritten, so an operand used in place is
// then lost.
typedef unsigned __int128 btk_u128;

// Index of the highest non-zero word at or below top (0 for zero).
static int32_t bignum_top(const btk_bignum* a) {
  int32_t top = a->top;
  while (top > 0 && a->word[top] == 0) top--;
  return top;
}

static int bignum_ok(const btk_bignum* a) { return a != nullptr && a->top >= 0 && a->top < BTK_BIGNUM_WORDS; }

extern "C" int32_t btk_bignum_mul64(const btk_bignum* a, uint64_t m, btk_bignum* result) {
  if (!bignum_ok(a) || result == nullptr) return -1;
  int32_t top = a->top;
  uint64_t carry = 0;
  for (int32_t i = 0; i <= top; i++) {
    // Cannot overflow: (2^64-1)^2 + (2^64-1) is below 2^128.
    btk_u128 product = (btk_u128)a->word[i] * m + carry;
    result->word[i] = (uint64_t)product;
    carry = (uint64_t)(product >> 64);
  }
  if (carry != 0) {
    if (top + 1 >= BTK_BIGNUM_WORDS) return -1;
    result->word[++top] = carry;
  }
  result->top = top;
  // Multiplying by 0 clears every word, so top must drop back to 0.
  result->top = bignum_top(result);
  return 0;
}

extern "C" int32_t btk_bignum_shl(const btk_bignum* a, int32_t n, btk_bignum* result) {
  if (!bignum_ok(a) || result == nullptr || n < 0) return -1;
  int32_t top = bignum_top(a);
  // Zero fits whatever n is, so it returns before the size check.
  if (top == 0 && a->word[0] == 0) {
    result->word[0] = 0;
    result->top = 0;
    return 0;
  }
  int32_t words = n / 64, bits = n % 64;
  if (words >= BTK_BIGNUM_WORDS - top) return -1;
  int32_t new_top = top + words;
  // Words are written from the top down so that result may alias a.
  if (bits == 0) {
    for (int32_t i = top; i >= 0; i--) result->word[i + words] = a->word[i];
  } else {
    // bits is 1 to 63 here, keeping both shift counts valid. For 2^60 shifted by 70, words = 1,
    // bits = 6 and the spill 4 lands in word[2], giving 2^130.
    uint64_t spill = a->word[top] >> (64 - bits);
    if (spill != 0) {
      if (new_top + 1 >= BTK_BIGNUM_WORDS) return -1;
      result->word[++new_top] = spill;
    }
    for (int32_t i = top; i > 0; i--) result->word[i + words] = (a->word[i] << bits) | (a->word[i - 1] >> (64 - bits));
    result->word[words] = a->word[0] << bits;
  }
  // Cleared last, since with aliasing these words are still input above.
  for (int32_t i = 0; i < words; i++) result->word[i] = 0;
  result->top = new_top;
  return 0;
}

extern "C" int32_t btk_bignum_sub_mul10(btk_bignum* r, const btk_bignum* t) {
  if (!bignum_ok(r) || !bignum_ok(t)) return -1;
  int32_t rtop = r->top, ttop = bignum_top(t);
  // Also ensures the loop reaches every significant word of t.
  if (ttop > bignum_top(r)) return -1;
  uint64_t borrow = 0, carry = 0;
  for (int32_t i = 0; i <= rtop; i++) {
    uint64_t sub = i <= ttop ? t->word[i] : 0;
    btk_u128 diff = (btk_u128)r->word[i] - sub - borrow;
    // A negative difference wraps, setting the high half.
    borrow = (uint64_t)(diff >> 64) != 0;
    btk_u128 times10 = (btk_u128)(uint64_t)diff * 10 + carry;
    r->word[i] = (uint64_t)times10;
    carry = (uint64_t)(times10 >> 64);
  }
  if (borrow != 0) return -1;
  if (carry != 0) {
    if (rtop + 1 >= BTK_BIGNUM_WORDS) return -1;
    r->word[++rtop] = carry;
  }
  r->top = rtop;
  r->top = bignum_top(r);
  return 0;
}
