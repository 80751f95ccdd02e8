// Formatted output for applications: thin entries over the toolkit's printf
// engines, each returning the engine's result.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/tk_local_api.h"

// Writes formatted text to a FILE, a caller's buffer or the engine's own destination, in char and
// char16_t forms. The variadic entries build a va_list and go through the va_list entries, so both
// kinds reach the engine by one path. Arguments and results pass through unchanged.
extern "C" int32_t ProFmtVfprintf(FILE* file, const char* format, va_list va) { return btk_vfprintf(file, format, va); }
extern "C" int32_t ProFmtVprintf(const char* format, va_list va) { return btk_vprintf(format, va); }
extern "C" int32_t ProFmtVwprintf(const char16_t* format, va_list va) { return btk_vwprintf(format, va); }
// No size reaches the engine here, so the caller's buffer must hold the whole text and its
// terminator.
extern "C" int32_t ProFmtVsprintf(char* buffer, const char* format, va_list va) {
  return btk_vsprintf(buffer, format, va);
}
extern "C" int32_t ProFmtVfwprintf(FILE* file, const char16_t* format, va_list va) {
  return btk_vfwprintf(file, format, va);
}
extern "C" int32_t ProFmtVswprintf(char16_t* buffer, int32_t size, const char16_t* format, va_list va) {
  return btk_vswprintf(buffer, size, format, va);
}
extern "C" int32_t ProFmtVsnprintf(char* buffer, int32_t size, const char* format, va_list va) {
  return btk_vsnprintf(buffer, size, format, va);
}

// The variadic entries, each over its va_list entry.
#define TK_FMT_FORWARD(call) \
  va_list va;                \
  va_start(va, format);      \
  int32_t n = call;          \
  va_end(va);                \
  return n

extern "C" int32_t ProFmtFprintf(FILE* file, const char* format, ...) {
  // The macro supplies the entire body, return included, and relies on format being the last named
  // parameter; va_end runs before the result held in n is returned.
  TK_FMT_FORWARD(ProFmtVfprintf(file, format, va));
}
extern "C" int32_t ProFmtPrintf(const char* format, ...) { TK_FMT_FORWARD(ProFmtVprintf(format, va)); }
extern "C" int32_t ProFmtWprintf(const char16_t* format, ...) { TK_FMT_FORWARD(ProFmtVwprintf(format, va)); }
extern "C" int32_t ProFmtSprintf(char* buffer, const char* format, ...) {
  TK_FMT_FORWARD(ProFmtVsprintf(buffer, format, va));
}
extern "C" int32_t ProFmtFwprintf(FILE* file, const char16_t* format, ...) {
  TK_FMT_FORWARD(ProFmtVfwprintf(file, format, va));
}
// Without a size: no bound, as the engine takes -1.
extern "C" int32_t ProFmtSwprintf(char16_t* buffer, const char16_t* format, ...) {
  // The only variadic entry that adds an argument of its own: the va_list entry below it always
  // takes a size.
  TK_FMT_FORWARD(ProFmtVswprintf(buffer, -1, format, va));
}
extern "C" int32_t ProFmtSnprintf(char* buffer, int32_t size, const char* format, ...) {
  TK_FMT_FORWARD(ProFmtVsnprintf(buffer, size, format, va));
}
