// Integer pieces: the argument read at the width its size bits give, its
// digits written backwards in base 8, 10 or 16. The engine's layout adds the
// precision's zeros, the sign and the "0x" prefix.
#include <string.h>

#include "basictk/baselib/srcrtl/btkprintf_conv.h"

namespace {

const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The magnitude and sign of the argument, read by the first size bit that
// applies: 8, 16, 32 or 64 bits (32 without any).
uint64_t magnitude(btk_printf_spec* spec) {
  uint32_t f = spec->flags;
  int64_t raw = spec->argument->value.i;
  if (f & BTK_PF_SIGNED) {
    int64_t v = (f & BTK_PF_8BIT)    ? (int8_t)raw
                : (f & BTK_PF_16BIT) ? (int16_t)raw
                : (f & BTK_PF_WIDE)  ? (int32_t)raw
                : (f & BTK_PF_64BIT) ? raw
                                     : (int32_t)raw;
    if (v >= 0) return (uint64_t)v;
    spec->sign = '-';
    return 0 - (uint64_t)v;
  }
  return (f & BTK_PF_8BIT)    ? (uint8_t)raw
         : (f & BTK_PF_16BIT) ? (uint16_t)raw
         : (f & BTK_PF_WIDE)  ? (uint32_t)raw
         : (f & BTK_PF_64BIT) ? (uint64_t)raw
                              : (uint32_t)raw;
}

template <class Unit>
int32_t format_int(btk_printf_spec* spec, Unit** end) {
  uint64_t v = magnitude(spec);
  Unit* const last = *end;
  Unit* p = last;
  spec->min_digits = spec->precision;
  if (spec->precision >= 0) spec->flags &= ~(uint32_t)BTK_PF_ZERO;
  bool alt = (spec->flags & BTK_PF_ALT) != 0;

  if (v == 0 && spec->precision == 0) {
    if (spec->base == 8 && alt) *--p = '0';
    *end = p;
    return (int32_t)(last - p);
  }
  switch (spec->base) {
    case 8:
      do {
        *--p = (Unit)('0' + (v & 7));
        v >>= 3;
      } while (v != 0);
      if (alt && *p != '0') *--p = '0';
      break;
    case 16: {
      const char* digits = (spec->conversion & 0x20) ? "0123456789abcdef" : "0123456789ABCDEF";
      if (alt && v != 0) spec->flags |= BTK_PF_PREFIX;
      do {
        *--p = (Unit)digits[v & 15];
        v >>= 4;
      } while (v != 0);
      break;
    }
    default:
      while (v >= 100) {
        const char* pair = kPairs + 2 * (v % 100);
        v /= 100;
        *--p = (Unit)pair[1];
        *--p = (Unit)pair[0];
      }
      if (v >= 10) {
        *--p = (Unit)kPairs[2 * v + 1];
        *--p = (Unit)kPairs[2 * v];
      } else {
        *--p = (Unit)('0' + v);
      }
      break;
  }
  *end = p;
  return (int32_t)(last - p);
}

}  // namespace

extern "C" int32_t btk_printf_format_int(btk_printf_spec* spec, char** end) { return format_int(spec, end); }

extern "C" int32_t btk_wprintf_format_int(btk_printf_spec* spec, char16_t** end) { return format_int(spec, end); }
