// The exact path of the digit generator: |value| * 10^-K as a fraction R/S of
// big integers, one quotient digit at a time, rounded to even.
#include "basictk/baselib/srcrtl/btkbignum.h"
#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "basictk/baselib/srcrtl/btkdtoa_internal.h"

namespace {

// The remainder, the divisor and its multiples. When the divisor is a power
// of two (pow2 >= 0, S = 2^pow2) digits come from shifts instead.
struct exact_state {
  btk_bignum r;
  btk_bignum multiple[10];  // multiple[d] = d * S; [1] is S
  double s_lead_inverse;    // 1 / the leading words of S, for quotient estimates
  int32_t pow2;
  int32_t status;  // 0, or -1 once a helper refused
};

}  // namespace

static void bignum_set(btk_bignum* a, uint64_t value) {
  a->word[0] = value;
  a->top = 0;
}

static int32_t bignum_is_zero(const btk_bignum* a) { return a->top == 0 && a->word[0] == 0; }

static int32_t bignum_compare(const btk_bignum* a, const btk_bignum* b) {
  if (a->top != b->top) return a->top < b->top ? -1 : 1;
  for (int32_t i = a->top; i >= 0; i--)
    if (a->word[i] != b->word[i]) return a->word[i] < b->word[i] ? -1 : 1;
  return 0;
}

// sum := a + b; a and b are far below the 24-word limit here.
static int32_t bignum_add(const btk_bignum* a, const btk_bignum* b, btk_bignum* sum) {
  int32_t top = a->top > b->top ? a->top : b->top;
  uint64_t carry = 0;
  for (int32_t i = 0; i <= top; i++) {
    unsigned __int128 s = (unsigned __int128)(i <= a->top ? a->word[i] : 0) + (i <= b->top ? b->word[i] : 0) + carry;
    sum->word[i] = (uint64_t)s;
    carry = (uint64_t)(s >> 64);
  }
  if (carry != 0) {
    if (top + 1 >= BTK_BIGNUM_WORDS) return -1;
    sum->word[++top] = carry;
  }
  sum->top = top;
  return 0;
}

// R/S = |value| * 10^-k0, powers of two cancelled between R and S.
static void exact_setup(exact_state* st, const btk_dtoa_request* req) {
  int32_t k0 = req->k0, e = req->exponent2;
  int32_t r2 = (e > 0 ? e : 0) + (k0 < 0 ? -k0 : 0);
  int32_t s2 = (e < 0 ? -e : 0) + (k0 > 0 ? k0 : 0);
  int32_t common = r2 < s2 ? r2 : s2;
  r2 -= common;
  s2 -= common;

  btk_pow5_table_init();
  btk_bignum* r = &st->r;
  btk_bignum* s = &st->multiple[1];
  int32_t status = 0;
  if (k0 < 0) {
    status |= btk_bignum_mul64(&btk_pow5_table[-k0 - 1], req->mantissa, r);
  } else {
    bignum_set(r, req->mantissa);
  }
  status |= btk_bignum_shl(r, r2, r);
  if (k0 > 0) {
    status |= btk_bignum_shl(&btk_pow5_table[k0 - 1], s2, s);
    st->pow2 = -1;
  } else {
    bignum_set(s, 1);
    status |= btk_bignum_shl(s, s2, s);
    st->pow2 = s2;
  }
  st->status = status;
}

static void exact_multiples(exact_state* st) {
  btk_bignum* m = st->multiple;
  bignum_set(&m[0], 0);
  if (st->pow2 >= 0) return;
  int32_t base = m[1].top;
  double s_lead = (double)m[1].word[base];
  if (base > 0) s_lead += (double)m[1].word[base - 1] * 0x1p-64;
  st->s_lead_inverse = 1.0 / s_lead;
  int32_t status = 0;
  status |= btk_bignum_shl(&m[1], 1, &m[2]);
  status |= btk_bignum_shl(&m[1], 2, &m[4]);
  status |= btk_bignum_shl(&m[1], 3, &m[8]);
  status |= bignum_add(&m[2], &m[1], &m[3]);
  status |= bignum_add(&m[4], &m[1], &m[5]);
  status |= bignum_add(&m[4], &m[2], &m[6]);
  status |= bignum_add(&m[4], &m[3], &m[7]);
  status |= bignum_add(&m[8], &m[1], &m[9]);
  st->status |= status;
}

// The integer part of R/S (below 10); R keeps the rest, times 10.
static int32_t exact_next_digit(exact_state* st) {
  btk_bignum* r = &st->r;
  if (st->pow2 >= 0) {
    int32_t w = st->pow2 / 64, b = st->pow2 % 64;
    uint64_t digit = 0;
    if (w <= r->top) {
      uint64_t high = w + 1 <= r->top ? r->word[w + 1] : 0;
      digit = b == 0 ? r->word[w] : (r->word[w] >> b) | (high << (64 - b));
      r->word[w] &= b == 0 ? 0 : (UINT64_C(1) << b) - 1;
      r->top = w;
      while (r->top > 0 && r->word[r->top] == 0) r->top--;
    }
    st->status |= btk_bignum_mul64(r, 10, r);
    return (int32_t)digit;
  }
  // The largest d with d * S <= R: a quotient of the leading words in
  // doubles is off by at most one, and the multiples settle it.
  int32_t base = st->multiple[1].top, d = 0;
  if (r->top >= base) {
    double r_lead = (double)r->word[base];
    if (r->top > base) r_lead += (double)r->word[base + 1] * 0x1p64;
    if (base > 0) r_lead += (double)r->word[base - 1] * 0x1p-64;
    double estimate = r_lead * st->s_lead_inverse;
    d = estimate >= 9.0 ? 9 : (int32_t)estimate;
  }
  while (d < 9 && bignum_compare(r, &st->multiple[d + 1]) >= 0) d++;
  while (d > 0 && bignum_compare(r, &st->multiple[d]) < 0) d--;
  st->status |= btk_bignum_sub_mul10(r, &st->multiple[d]);
  return d;
}

int32_t btk_dtoa_exact(const btk_dtoa_request* req, char* buffer, char** digits) {
  exact_state st;
  exact_setup(&st, req);
  int32_t k = req->k0;
  if (st.status == 0 && bignum_compare(&st.r, &st.multiple[1]) < 0) {
    k--;
    st.status |= btk_bignum_mul64(&st.r, 10, &st.r);
  }
  exact_multiples(&st);
  if (st.status != 0) {
    // Unreachable for a double: the numbers stay far inside 24 words.
    buffer[0] = 0;
    *digits = buffer;
    return k;
  }

  int32_t wanted = req->fixed ? k + req->count + 1 : req->count;
  if (wanted > BTK_DTOA_MAX_DIGITS) wanted = BTK_DTOA_MAX_DIGITS;
  if (wanted < 0) {
    buffer[0] = '0';
    buffer[1] = 0;
    *digits = buffer;
    return k;
  }

  // wanted digits and one more that only decides the rounding.
  char* digit = buffer + 1;
  for (int32_t i = 0; i <= wanted; i++) {
    digit[i] = (char)('0' + exact_next_digit(&st));
    if (i < wanted && bignum_is_zero(&st.r)) {
      for (int32_t j = i + 1; j < wanted; j++) digit[j] = '0';
      digit[wanted] = 0;
      *digits = digit;
      return k;
    }
  }

  char c = digit[wanted];
  int32_t tie = c == '5' && bignum_is_zero(&st.r);
  // A tie at the first place rounds up, as the short path does.
  int32_t up = c > '5' || (c == '5' && (!tie || wanted == 0 || (digit[wanted - 1] - '0') % 2 != 0));
  if (wanted == 0) {
    digit[0] = up ? '1' : '0';
    digit[1] = 0;
    *digits = digit;
    return up ? k + 1 : k;
  }
  digit[wanted] = 0;
  if (up && btk_dtoa_round_up(digit, wanted)) {
    digit--;
    digit[0] = '1';
    k++;
  }
  *digits = digit;
  return k;
}
