// Numbers read from wide text: the C library's wcstol (with the platform's
// 32-bit long) and wcstod, and the atoi/atof forms over the narrow text.
#include <errno.h>
#include <stdlib.h>

#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

bool is_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int32_t digit_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

int32_t clamp_to_int32(int64_t value) {
  if (value > INT32_MAX) {
    errno = ERANGE;
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    errno = ERANGE;
    return INT32_MIN;
  }
  return (int32_t)value;
}

// Units that may belong to a number strtod reads: digits, letters (hex
// digits, exponents, "inf", "nan"), signs, the point and the parts of
// "nan(...)".
bool number_unit(char16_t c) {
  return digit_value(c) != 99 || c == u'+' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'_';
}

}  // namespace

extern "C" int32_t pro_wcstol(const char16_t* text, char16_t** end, int32_t base) {
  if (end != nullptr) *end = const_cast<char16_t*>(text);
  if (text == nullptr || base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return 0;
  }
  const char16_t* p = text;
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // "0x" is a prefix only when a hex digit follows; otherwise the "0" alone
  // is the number.
  const bool hex_prefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit_value(p[2]) < 16;
  if (base == 0) base = hex_prefix ? 16 : (p[0] == u'0' ? 8 : 10);
  if (base == 16 && hex_prefix) p += 2;
  // The magnitude saturates just above what an int32 can hold, so that
  // long digit runs cannot overflow.
  const uint64_t cap = (uint64_t)INT32_MAX + 2;
  uint64_t magnitude = 0;
  const char16_t* digits = p;
  for (int32_t d; (d = digit_value(*p)) < base; ++p) {
    magnitude = magnitude * (uint64_t)base + (uint64_t)d;
    if (magnitude > cap) magnitude = cap;
  }
  if (p == digits) return 0;  // no number: the end stays at the text
  if (end != nullptr) *end = const_cast<char16_t*>(p);
  return clamp_to_int32(negative ? -(int64_t)magnitude : (int64_t)magnitude);
}

extern "C" double pro_wcstod(const char16_t* text, char16_t** end) {
  if (end != nullptr) *end = const_cast<char16_t*>(text);
  if (text == nullptr) return 0.0;
  const char16_t* start = text;
  while (is_space(*start)) ++start;
  size_t n = 0;
  while (number_unit(start[n])) ++n;
  // Every unit kept is ASCII, so byte offsets are unit offsets.
  pro_text::WorkBuffer<char, 64> narrow(n + 1);
  if (narrow.data() == nullptr) return 0.0;
  for (size_t i = 0; i < n; ++i) narrow.data()[i] = (char)start[i];
  narrow.data()[n] = '\0';
  char* stop = nullptr;
  const double value = strtod(narrow.data(), &stop);
  if (stop != narrow.data() && end != nullptr) *end = const_cast<char16_t*>(start + (stop - narrow.data()));
  return value;
}

extern "C" int32_t pro_wcs_atoi(const char16_t* text) {
  if (text == nullptr) return 0;
  pro_text::NarrowOfWide narrow(text);
  if (narrow.get() == nullptr) return 0;
  return clamp_to_int32(strtoll(narrow.get(), nullptr, 10));
}

extern "C" double pro_wcs_atof(const char16_t* text) {
  if (text == nullptr) return 0.0;
  pro_text::NarrowOfWide narrow(text);
  if (narrow.get() == nullptr) return 0.0;
  return strtod(narrow.get(), nullptr);
}
