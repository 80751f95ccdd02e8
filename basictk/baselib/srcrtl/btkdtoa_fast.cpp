// The short path of the digit generator: up to 14 digits with doubles.
//
// y = |value| * 10^-K carries one rounding of the table entry and one of the
// product, and every further digit step (y - d exact, then y * 10) adds one
// rounding below 2^-50. Counted in units of the last digit the error stays
// under 2.1 * 10^(D-16), so results within 3 * 10^(D-16) of a rounding
// boundary are handed to the exact path. The bound needs a normal 10^-K:
// 10^-308 is subnormal and loses precision, so K0 must lie in [-307, 307].
#include <math.h>

#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "basictk/baselib/srcrtl/btkdtoa_internal.h"

enum { FAST_MAX_DIGITS = 14, FAST_MAX_K0 = 307 };

static const double kTolerance = 3.0;

int32_t btk_dtoa_round_up(char* digit, int32_t n) {
  for (int32_t i = n - 1; i >= 0; i--) {
    if (digit[i] != '9') {
      digit[i]++;
      return 0;
    }
    digit[i] = '0';
  }
  return 1;
}

// One digit at the buffer's first element, for results of no or one place.
static int32_t single_digit(char* buffer, char** digits, char c) {
  buffer[0] = c;
  buffer[1] = 0;
  *digits = buffer;
  return 1;
}

int32_t btk_dtoa_fast(const btk_dtoa_request* req, char* buffer, char** digits, int32_t* k) {
  int32_t k0 = req->k0;
  if (k0 < -FAST_MAX_K0 || k0 > FAST_MAX_K0) return 0;
  int32_t wanted = req->fixed ? req->count + k0 + 1 : req->count;
  if (wanted > FAST_MAX_DIGITS) return 0;

  const double* pow10 = btk_pow10_table + BTK_POW10_ORIGIN;  // pow10[j] = 10^-j
  double x = req->magnitude;
  int32_t exp10 = k0;
  double y = x * pow10[exp10];
  int32_t d = (int32_t)y;
  if (d == 0) {
    // The first digit sits one place lower.
    exp10--;
    if (req->fixed) wanted--;
    y = x * pow10[exp10];
    d = (int32_t)y;
  }
  // y rounded up to 10: the value is 10^(exp10+1) within the error bound.
  int32_t is_power = d >= 10;
  if (is_power) {
    exp10++;
    if (req->fixed) wanted++;
  }

  if (wanted < 0) {
    *k = exp10;
    return single_digit(buffer, digits, '0');
  }
  if (wanted == 0) {
    // Rounding at the place above the first digit: only the first digit
    // decides, and a tie goes up. Near 5 the exact path decides.
    double lead = is_power ? 1.0 : y;
    if (fabs(lead - 5.0) <= kTolerance * pow10[15]) return 0;
    if (lead > 5.0) {
      *k = exp10 + 1;
      return single_digit(buffer, digits, '1');
    }
    *k = exp10;
    return single_digit(buffer, digits, '0');
  }

  char* digit = buffer + 1;
  if (is_power) {
    digit[0] = '1';
    for (int32_t i = 1; i < wanted; i++) digit[i] = '0';
    digit[wanted] = 0;
    *digits = digit;
    *k = exp10;
    return 1;
  }

  for (int32_t i = 0;; i++) {
    d = (int32_t)y;
    digit[i] = (char)('0' + d);
    y -= d;
    if (i == wanted - 1) break;
    if (y == 0) {
      for (int32_t j = i + 1; j < wanted; j++) digit[j] = '0';
      digit[wanted] = 0;
      *digits = digit;
      *k = exp10;
      return 1;
    }
    y *= 10.0;
  }

  double tolerance = kTolerance * pow10[16 - wanted];
  if (y > 0.5 + tolerance) {
    if (btk_dtoa_round_up(digit, wanted)) {
      digit--;
      digit[0] = '1';
      exp10++;
    }
  } else if (!(y < 0.5 - tolerance)) {
    return 0;
  }
  buffer[1 + wanted] = 0;
  *digits = digit;
  *k = exp10;
  return 1;
}
