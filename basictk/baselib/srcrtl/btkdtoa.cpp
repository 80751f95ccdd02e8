// btk_dtoa_digits and its 16-bit twin: take the double apart, estimate the
// exponent of its first digit, and try the short path, then the 128-bit
// one, before the exact one. All three give the same digits; the earlier
// ones only decline more requests.
#include "basictk/baselib/srcrtl/btkdtoa.h"

#include <stddef.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkdtoa_internal.h"

// log10(2) rounded down and up, so that the truncated products below give
// the first digit's exponent or one more.
static const double kLog10Of2Low = 0.3010299956639811;
static const double kLog10Of2High = 0.3010299956639812;

static int32_t text_at(char* buffer, char** digits, int32_t zeros) {
  for (int32_t i = 0; i < zeros; i++) buffer[i] = '0';
  buffer[zeros > 0 ? zeros : 0] = 0;
  *digits = buffer;
  return 0;
}

static int32_t dtoa_narrow(char* buffer, char** digits, double value, int32_t count, int32_t* negative, int32_t mode) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (negative != nullptr) *negative = (int32_t)(bits >> 63);
  char* unused;
  if (digits == nullptr) digits = &unused;
  if (buffer == nullptr) {
    *digits = nullptr;
    return 0;
  }

  // Bound the request so neither the digits nor the arithmetic on the count
  // can run past the buffer or overflow.
  if (count > BTK_DTOA_MAX_DIGITS) count = BTK_DTOA_MAX_DIGITS;
  if (count < -2 * BTK_DTOA_MAX_DIGITS) count = -2 * BTK_DTOA_MAX_DIGITS;

  int32_t field = (int32_t)((bits >> 52) & 0x7ff);
  uint64_t fraction = bits & ((UINT64_C(1) << 52) - 1);
  if (field == 0x7ff) return text_at(buffer, digits, 0);
  if (field == 0 && fraction == 0) return text_at(buffer, digits, count + 1);

  btk_dtoa_request req;
  req.magnitude = value < 0 ? -value : value;
  req.mantissa = field == 0 ? fraction : fraction | (UINT64_C(1) << 52);
  req.exponent2 = field == 0 ? -1074 : field - 1075;
  req.count = count;
  req.fixed = mode == 'f' || mode == 'F';

  // Binary exponent of the leading bit (lower for a subnormal number).
  int32_t b = req.exponent2 + 63 - __builtin_clzll(req.mantissa);
  req.k0 = b >= 0 ? 1 - (int32_t)(b * -kLog10Of2Low) : (int32_t)(b * kLog10Of2High);

  int32_t k;
  if (btk_dtoa_fast(&req, buffer, digits, &k)) return k;
  if (btk_dtoa_u128(&req, buffer, digits, &k)) return k;
  return btk_dtoa_exact(&req, buffer, digits);
}

extern "C" int32_t btk_dtoa_digits(char* buffer, char** digits, double value, int32_t count, int32_t* negative,
                                   int32_t mode) {
  return dtoa_narrow(buffer, digits, value, count, negative, mode);
}

extern "C" int32_t btk_dtoa_digits_w(char16_t* buffer, char16_t** digits, double value, int32_t count,
                                     int32_t* negative, int32_t mode) {
  char narrow[BTK_DTOA_BUFFER_SIZE];
  char* first;
  int32_t k = dtoa_narrow(buffer != nullptr ? narrow : nullptr, &first, value, count, negative, mode);
  char16_t* unused;
  if (digits == nullptr) digits = &unused;
  if (buffer == nullptr) {
    *digits = nullptr;
    return k;
  }
  // Same places in the 16-bit buffer, so the free first element stays free.
  ptrdiff_t offset = first - narrow;
  size_t i = 0;
  do {
    buffer[offset + i] = (char16_t)(unsigned char)first[i];
  } while (first[i++] != 0);
  *digits = buffer + offset;
  return k;
}
