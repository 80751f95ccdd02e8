// Formatted input for applications: thin entries over the toolkit's scanf
// engine, each returning the engine's result.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "binding/startup/tk_local_api.h"

// Parses formatted input from a FILE, a text in memory or, with neither given, the engine's own
// source, in char and char16_t forms. Each variadic entry packs its arguments into a va_list and
// calls the matching va_list entry, which passes everything on unchanged. No state is kept between
// calls.
extern "C" int32_t ProFmtVscanf(const char* format, va_list va) { return btk_vscanf(format, va); }
extern "C" int32_t ProFmtVwscanf(const char16_t* format, va_list va) { return btk_vwscanf(format, va); }
extern "C" int32_t ProFmtVfscanf(FILE* file, const char* format, va_list va) { return btk_vfscanf(file, format, va); }
extern "C" int32_t ProFmtVfwscanf(FILE* file, const char16_t* format, va_list va) {
  return btk_vfwscanf(file, format, va);
}
extern "C" int32_t ProFmtVsscanf(const char* text, const char* format, va_list va) {
  return btk_vsscanf(text, format, va);
}
extern "C" int32_t ProFmtVswscanf(const char16_t* text, const char16_t* format, va_list va) {
  return btk_vswscanf(text, format, va);
}

// Expands to a whole function body ending in a return, so nothing may follow it. The enclosing
// function must call its last fixed parameter format, and the call must use va. The result waits
// in n because va_end has to run before the return.
#define TK_SCAN_FORWARD(call) \
  va_list va;                 \
  va_start(va, format);       \
  int32_t n = call;           \
  va_end(va);                 \
  return n

extern "C" int32_t ProFmtScanf(const char* format, ...) { TK_SCAN_FORWARD(ProFmtVscanf(format, va)); }
extern "C" int32_t ProFmtWscanf(const char16_t* format, ...) { TK_SCAN_FORWARD(ProFmtVwscanf(format, va)); }
extern "C" int32_t ProFmtFscanf(FILE* file, const char* format, ...) {
  TK_SCAN_FORWARD(ProFmtVfscanf(file, format, va));
}
extern "C" int32_t ProFmtFwscanf(FILE* file, const char16_t* format, ...) {
  TK_SCAN_FORWARD(ProFmtVfwscanf(file, format, va));
}
extern "C" int32_t ProFmtSscanf(const char* text, const char* format, ...) {
  TK_SCAN_FORWARD(ProFmtVsscanf(text, format, va));
}
extern "C" int32_t ProFmtSwscanf(const char16_t* text, const char16_t* format, ...) {
  TK_SCAN_FORWARD(ProFmtVswscanf(text, format, va));
}
