// Single bits and bit lists of a bit array, each bit checked against the
// array's length (in 64 bits, so no word count can wrap the limit).
#include <stdarg.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/bits/bitarray.h"

namespace {

// 1 when the bit lies in the array; otherwise the misuse is reported.
int32_t bit_ok(const uint32_t* array, int32_t words, int32_t bit) {
  if (array != nullptr && bit >= 0 && (int64_t)bit < (int64_t)words * 32) return 1;
  dbg_err_crash_fmt("bit_array_clear_bit", "Bad call");
  return 0;
}

// The bit must not be negative, which bit_ok ensures first. Bit 37 lies in word 37 / 32 = 1 under
// 1 << 5, or 0x20.
inline uint32_t mask(int32_t bit) { return 1u << (bit % 32); }

enum class list_op { set, clear };

// Takes the first bit as a parameter and the rest from va, whose va_start and va_end belong to the
// caller. A list that starts with a negative number changes nothing and gives 1.
int32_t change_list(uint32_t* array, int32_t words, int32_t bit, va_list va, list_op op) {
  for (; bit >= 0; bit = va_arg(va, int)) {
    if (!bit_ok(array, words, bit)) return 0;
    if (op == list_op::set)
      array[bit / 32] |= mask(bit);
    else
      array[bit / 32] &= ~mask(bit);
  }
  return 1;
}

}  // namespace

// A result of 0 means either a clear bit or a rejected one.
extern "C" int32_t bit_array_test_bit(const uint32_t* array, int32_t words, int32_t bit) {
  if (!bit_ok(array, words, bit)) return 0;
  return (array[bit / 32] & mask(bit)) != 0;
}

extern "C" int32_t bit_array_set_bit(uint32_t* array, int32_t words, int32_t bit) {
  if (!bit_ok(array, words, bit)) return 0;
  // The old value has to be read before the store below overwrites it.
  int32_t old = (array[bit / 32] & mask(bit)) != 0;
  array[bit / 32] |= mask(bit);
  return old;
}

extern "C" int32_t bit_array_clear_bit(uint32_t* array, int32_t words, int32_t bit) {
  if (!bit_ok(array, words, bit)) return 0;
  int32_t old = (array[bit / 32] & mask(bit)) != 0;
  array[bit / 32] &= ~mask(bit);
  return old;
}

extern "C" int32_t bit_array_test_any(const uint32_t* array, int32_t words, int32_t bit, ...) {
  va_list va;
  va_start(va, bit);
  int32_t any = 0;
  for (; bit >= 0; bit = va_arg(va, int)) {
    // Leaves by break, not return, so that va_end still runs; bits after a rejected or set one are
    // not looked at.
    if (!bit_ok(array, words, bit)) break;
    if (array[bit / 32] & mask(bit)) {
      any = 1;
      break;
    }
  }
  va_end(va);
  return any;
}

// The arguments carry no count, so a list without its closing negative number would make va_arg
// read past them.
extern "C" int32_t bit_array_set_list(uint32_t* array, int32_t words, int32_t bit, ...) {
  va_list va;
  va_start(va, bit);
  int32_t r = change_list(array, words, bit, va, list_op::set);
  va_end(va);
  return r;
}

extern "C" int32_t bit_array_clear_list(uint32_t* array, int32_t words, int32_t bit, ...) {
  va_list va;
  va_start(va, bit);
  int32_t r = change_list(array, words, bit, va, list_op::clear);
  va_end(va);
  return r;
}
