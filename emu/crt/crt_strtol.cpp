// strtol and strtoul with a 32-bit long.
#include <errno.h>
#include <stdint.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_string.h"

namespace {

// Text becomes a 32-bit number in two stages: a shared parser reads white space, sign, prefix and
// digits into a 64-bit magnitude, then the signed and unsigned entry points apply the sign and
// their own range. Each passes the parser its largest acceptable magnitude and recognises overflow
// by a result above it.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 exceeds the largest base, 36, so any other character, the terminator included, ends the
  // digit loop.
  return 99;
}

// Parses sign and digits; the magnitude saturates at limit + 1 so that an
// overflow is seen. Returns false when no digit was read.
bool parse(const char* text, char** end, int base, uint64_t limit, bool* negative, uint64_t* magnitude) {
  const char* p = text;
  *negative = false;
  *magnitude = 0;
  if (base < 0 || base == 1 || base > 36) {
    if (end != nullptr) *end = const_cast<char*>(text);
    errno = CRT_EINVAL;
    return false;
  }
  while (is_space(*p)) ++p;
  if (*p == '-' || *p == '+') *negative = *p++ == '-';
  // The prefix counts only before a hex digit: "0xg" yields 0 with *end at the x.
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == '0' ? 8 : 10;
  }
  const char* digits = p;
  uint64_t m = 0;
  for (int d; (d = digit_value(*p)) < base; ++p) {
    m = m * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Clamping at each digit keeps the next product within 64 bits, and further digits cannot
    // bring m back under limit.
    if (m > limit) m = limit + 1;
  }
  if (p == digits) {
    if (end != nullptr) *end = const_cast<char*>(text);
    return false;
  }
  if (end != nullptr) *end = const_cast<char*>(p);
  *magnitude = m;
  return true;
}

}  // namespace

extern "C" int32_t crt_strtol(const char* text, char** end, int base) {
  bool negative;
  uint64_t m;
  if (!parse(text, end, base, 0x80000000ull, &negative, &m)) return 0;
  if (negative) {
    if (m > 0x80000000ull) {
      errno = CRT_ERANGE;
      return INT32_MIN;
    }
    // Negating in 64 bits lets magnitude 0x80000000 become INT32_MIN without overflow.
    return static_cast<int32_t>(-static_cast<int64_t>(m));
  }
  if (m > 0x7FFFFFFFull) {
    errno = CRT_ERANGE;
    return INT32_MAX;
  }
  return static_cast<int32_t>(m);
}

extern "C" uint32_t crt_strtoul(const char* text, char** end, int base) {
  bool negative;
  uint64_t m;
  if (!parse(text, end, base, 0xFFFFFFFFull, &negative, &m)) return 0;
  if (m > 0xFFFFFFFFull) {
    errno = CRT_ERANGE;
    return UINT32_MAX;
  }
  uint32_t v = static_cast<uint32_t>(m);
  return negative ? 0u - v : v;
}
