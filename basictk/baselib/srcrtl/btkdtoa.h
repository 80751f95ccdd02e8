// Decimal digits of a double for the floating conversions of the printf
// engines: a rounded digit string and the decimal exponent of its first digit.
#pragma once
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BTK_POW10_COUNT = 618,       // 10^308 .. 10^-308, then 0.0
  BTK_POW10_ORIGIN = 308,      // index of 10^0
  BTK_DTOA_BUFFER_SIZE = 512,  // elements of the caller's digit buffer
  BTK_DTOA_MAX_DIGITS = 510    // digits one call produces at most
};

// btk_pow10_table[BTK_POW10_ORIGIN + k] is the nearest double to 10^-k for
// k from -308 to 308; the last element is 0.0.
extern const double btk_pow10_table[BTK_POW10_COUNT];

// Writes the digits of value into buffer (BTK_DTOA_BUFFER_SIZE elements) and
// returns K, the decimal exponent of the first digit: digits d1 d2 d3 ... mean
// d1.d2d3... x 10^K. *digits points at the NUL-terminated digits inside the
// buffer; *negative is the sign bit of value.
//   mode 'e' (or 'E'): count significant digits;
//   mode 'f' (or 'F'): count digits after the decimal point.
// Digits are rounded to nearest, ties to even; a tie at the first place
// (mode 'f', 0.5 to no digits) rounds up. A value that rounds to nothing
// gives "0". A carry out of the first digit gives one digit more ("1000" for
// 9.9999 to 3 digits) and K + 1.
// Zero gives count + 1 '0's and K = 0; infinity and not-a-number give no
// digits and K = 0. At most BTK_DTOA_MAX_DIGITS digits are produced; a longer
// request is rounded at that many.
int32_t btk_dtoa_digits(char* buffer, char** digits, double value, int32_t count, int32_t* negative, int32_t mode);

// The same, writing 16-bit digit units.
int32_t btk_dtoa_digits_w(char16_t* buffer, char16_t** digits, double value, int32_t count, int32_t* negative,
                          int32_t mode);

#ifdef __cplusplus
}
#endif
