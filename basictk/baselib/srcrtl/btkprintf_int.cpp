// Integer pieces: the argument read at the width its size bits give, its
// digits written backwards in base 8, 10 or 16. The engine's layout adds the
// precision's zeros, the sign and the "0x" prefix.
#include "basictk/baselib/srcrtl/btkdecimal_internal.h"
#include "basictk/baselib/srcrtl/btkprintf_int_internal.h"

namespace {

using btk_decimal::put_decimal;
using btk_printf_int::magnitude;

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
    default: p = put_decimal(p, v); break;
  }
  *end = p;
  return (int32_t)(last - p);
}

}  // namespace

extern "C" int32_t btk_printf_format_int(btk_printf_spec* spec, char** end) { return format_int(spec, end); }

extern "C" int32_t btk_wprintf_format_int(btk_printf_spec* spec, char16_t** end) { return format_int(spec, end); }
