// The magnitude of an integer argument, shared by the integer conversion
// and the engines' layout of decimal pieces.
#pragma once
#include <stdint.h>

#include "basictk/baselib/srcrtl/btkprintf_conv.h"

namespace btk_printf_int {

// Bits to drop from the top of the 64-bit value, by the size bits 0x0001
// (8), 0x0002 (16), 0x0004 (32) and 0x0008 (64): the lowest bit set wins,
// and none means 32.
inline constexpr uint8_t kDroppedBits[16] = {32, 56, 48, 56, 32, 56, 48, 56, 0, 56, 48, 56, 32, 56, 48, 56};
static_assert(BTK_PF_8BIT == 1 && BTK_PF_16BIT == 2 && BTK_PF_WIDE == 4 && BTK_PF_64BIT == 8, "size bits");

// The magnitude and sign of the argument, read by the first size bit that
// applies: 8, 16, 32 or 64 bits (32 without any), signed with 0x2000. A
// negative value sets the sign to '-'.
inline uint64_t magnitude(btk_printf_spec* spec) {
  const uint32_t f = spec->flags;
  const int32_t drop = kDroppedBits[f & 0xF];
  const uint64_t raw = (uint64_t)spec->argument->value.i << drop;
  if (!(f & BTK_PF_SIGNED)) return raw >> drop;
  const int64_t v = (int64_t)raw >> drop;
  if (v >= 0) return (uint64_t)v;
  spec->sign = '-';
  return 0 - (uint64_t)v;
}

}  // namespace btk_printf_int
