// atoi and _wtoi over the 32-bit strtol.
#include "emu/crt/crt_string.h"

namespace {

bool is_space(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" int32_t crt_atoi(const char* text) { return crt_strtol(text, nullptr, 10); }

extern "C" int32_t crt_wtoi(const char16_t* text) {
  // The sign and the digits narrowed, leading zeros dropped and at most 13
  // significant digits kept: that many are beyond the 32-bit range
  // already, so the cut does not change the result.
  char narrow[16];
  size_t n = 0;
  while (is_space(*text)) ++text;
  if (*text == '+' || *text == '-') narrow[n++] = static_cast<char>(*text++);
  while (*text == '0') ++text;
  narrow[n++] = '0';
  for (; *text >= '0' && *text <= '9' && n < sizeof narrow - 1; ++text) narrow[n++] = static_cast<char>(*text);
  narrow[n] = '\0';
  return crt_atoi(narrow);
}
