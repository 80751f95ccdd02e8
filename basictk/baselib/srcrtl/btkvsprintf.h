// The printf engine behind the toolkit's formatted output.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Formats into dst (at most size bytes, always terminated when size > 0);
// returns the length of the whole text even when cut.
int32_t btk_vsnprintf(char* dst, size_t size, const char* format, va_list va);

// Formats and writes to the standard output; the length of the text, or -1.
int32_t btk_vprintf(const char* format, va_list va);
int32_t btk_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
