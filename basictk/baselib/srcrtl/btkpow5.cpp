// The powers of five 5^1..5^325 that scale the exact decimal conversion.
#include "basictk/baselib/srcrtl/btkbignum.h"

btk_bignum btk_pow5_table[BTK_POW5_COUNT];

// Each entry is the previous one times five, carried word by word.
static int32_t pow5_fill(void) {
  btk_bignum* p = btk_pow5_table;
  p[0].word[0] = 5;
  p[0].top = 0;
  for (int32_t k = 1; k < BTK_POW5_COUNT; k++) {
    const btk_bignum* prev = &p[k - 1];
    int32_t top = prev->top;
    uint64_t carry = 0;
    for (int32_t i = 0; i <= top; i++) {
      unsigned __int128 product = (unsigned __int128)prev->word[i] * 5 + carry;
      p[k].word[i] = (uint64_t)product;
      carry = (uint64_t)(product >> 64);
    }
    if (carry != 0) p[k].word[++top] = carry;
    p[k].top = top;
  }
  return 0;
}

extern "C" int32_t btk_pow5_table_init(void) {
  // A function-local static runs the fill exactly once, even under threads.
  static const int32_t status = pow5_fill();
  return status;
}
