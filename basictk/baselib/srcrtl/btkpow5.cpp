// The powers of five 5^1..5^325 that scale the exact decimal conversion,
// computed by the compiler: the table is read-only data that loading the
// module neither fills nor touches.
#include "basictk/baselib/srcrtl/btkbignum.h"

namespace {

struct Pow5Table {
  btk_bignum entry[BTK_POW5_COUNT];
};

// Each entry is the previous one times five, carried word by word.
constexpr Pow5Table pow5_fill() {
  Pow5Table t{};
  btk_bignum* p = t.entry;
  p[0].word[0] = 5;
  p[0].top = 0;
  for (int32_t k = 1; k < BTK_POW5_COUNT; k++) {
    const btk_bignum* prev = &p[k - 1];
    int32_t top = prev->top;
    uint64_t carry = 0;
    for (int32_t i = 0; i <= top; i++) {
      const unsigned __int128 product = (unsigned __int128)prev->word[i] * 5 + carry;
      p[k].word[i] = (uint64_t)product;
      carry = (uint64_t)(product >> 64);
    }
    if (carry != 0) p[k].word[++top] = carry;
    p[k].top = top;
  }
  return t;
}

constexpr Pow5Table kPow5 = pow5_fill();

}  // namespace

// The named C array, initialised entry by entry from the computed table.
#define POW5_1(k) kPow5.entry[k]
#define POW5_5(k) POW5_1(k), POW5_1(k + 1), POW5_1(k + 2), POW5_1(k + 3), POW5_1(k + 4)
#define POW5_25(k) POW5_5(k), POW5_5(k + 5), POW5_5(k + 10), POW5_5(k + 15), POW5_5(k + 20)
#define POW5_325(k)                                                                                                    \
  POW5_25(k), POW5_25(k + 25), POW5_25(k + 50), POW5_25(k + 75), POW5_25(k + 100), POW5_25(k + 125), POW5_25(k + 150), \
      POW5_25(k + 175), POW5_25(k + 200), POW5_25(k + 225), POW5_25(k + 250), POW5_25(k + 275), POW5_25(k + 300)

static_assert(BTK_POW5_COUNT == 325, "the initialiser spells out 325 entries");
extern "C" constinit const btk_bignum btk_pow5_table[BTK_POW5_COUNT] = {POW5_325(0)};

extern "C" int32_t btk_pow5_table_init(void) { return 0; }
