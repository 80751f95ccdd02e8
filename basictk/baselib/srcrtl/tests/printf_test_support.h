// Helpers of the printf tests: formatting into std::string / std::u16string
// through the engines, and a recorder of the engines' reports (an abort hook
// that cancels every stop).
#pragma once
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "tests/support/abort_hook.h"

namespace printf_test {

// The whole text of btk_vsnprintf, measured first, then formatted into a
// buffer of exactly that size; *result gets the engine's result.
inline std::string VFormat(int32_t* result, const char* format, va_list va) {
  va_list again;
  va_copy(again, va);
  int32_t n = btk_vsnprintf(nullptr, 0, format, va);
  std::string text((size_t)n + 1, '\x7f');
  int32_t m = btk_vsnprintf(text.data(), n + 1, format, again);
  va_end(again);
  if (result != nullptr) *result = m;
  text.resize((size_t)(m < n ? m : n));
  return text;
}

inline std::string F(const char* format, ...) {
  va_list va;
  va_start(va, format);
  std::string text = VFormat(nullptr, format, va);
  va_end(va);
  return text;
}

// One call into a large buffer (reports are made once).
inline std::string Once(const char* format, ...) {
  static char buffer[1 << 16];
  va_list va;
  va_start(va, format);
  int32_t n = btk_vsnprintf(buffer, sizeof buffer, format, va);
  va_end(va);
  return std::string(buffer, (size_t)n < sizeof buffer ? (size_t)n : sizeof buffer - 1);
}

inline std::u16string W(const char16_t* format, ...) {
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int32_t n = btk_vswprintf(nullptr, 0, format, va);
  std::u16string text((size_t)n + 1, u'\x7f');
  int32_t m = btk_vswprintf(text.data(), n + 1, format, again);
  va_end(again);
  va_end(va);
  text.resize((size_t)(m < n ? m : n));
  return text;
}

// Reports reach btk_abort; the shared test hook records them and cancels
// the stop. btk_abort keeps the first hook it finds, so every test program
// uses that one hook.
struct Reports {
  static void Install() { install_test_abort_hook(true); }
  static std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(g_abort_hook.log);
    return taken;
  }
};

// Strict mode on for the life of the object.
class StrictMode {
 public:
  StrictMode() : saved_(btk_printf_strict) {
    Reports::Install();
    Reports::Take();
    btk_printf_strict = 1;
  }
  ~StrictMode() { btk_printf_strict = saved_; }

 private:
  int32_t saved_;
};

// The stream engine's text (through the ring).
inline std::string Stream(const char* format, ...) {
  va_list va;
  va_start(va, format);
  std::string text = btk_vsprintf_ring(nullptr, 0, format, va);
  va_end(va);
  return text;
}

// The 16-bit engine's text, its units above 0x7F shown as '?' (for tests
// whose expected texts are ASCII).
inline std::string Sixteen(const char* format, ...) {
  std::u16string wide_format(format, format + strlen(format));
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int32_t n = btk_vswprintf(nullptr, 0, wide_format.c_str(), va);
  std::u16string text((size_t)n + 1, u'\0');
  int32_t m = btk_vswprintf(text.data(), n + 1, wide_format.c_str(), again);
  va_end(again);
  va_end(va);
  std::string narrow;
  for (int32_t i = 0; i < m && i < n; i++) narrow += text[(size_t)i] < 0x80 ? (char)text[(size_t)i] : '?';
  return narrow;
}

}  // namespace printf_test
