// The formatting front ends that the toolkit uses for formatted output and
// input, and two small wide-string helpers.
//
// Output: pro_vsprintf formats with the printf engines in "Unicode" mode
// and with the older formatter in "Legacy" mode; without a destination the
// text lies in the calling thread's ring of nine buffers (valid until the
// thread's ninth following ring call). Input: the scanf engine over a
// narrow string; results are the fields assigned, or -1 when the input
// ends before the first conversion.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Formats into the destination (no bound: the caller sizes it for the
// whole text; pro_vsnprintf when its size is known) or, with a null destination, into the ring. Returns the
// destination or the ring text; null when the engine fails.
char* pro_vsprintf(char* destination, const char* format, va_list args);
char* pro_sprintf(char* destination, const char* format, ...);
// The same into a destination of size bytes: at most size - 1 bytes of the
// text and a NUL; null (nothing written) when size is 0 or less. A null
// destination gives the ring text, as pro_vsprintf does.
char* pro_vsnprintf(char* destination, int32_t size, const char* format, va_list args);
char* pro_snprintf(char* destination, int32_t size, const char* format, ...);
// A narrow (UTF-8) format into wide text without a bound; the count of
// units written, -1 when the format is not valid UTF-8.
int32_t pro_swprintf(char16_t* destination, const char* format, ...);
// Prints on the toolkit console; the text's length in bytes, 0 when
// formatting fails.
int32_t pro_printf(const char* format, ...);
// Writes to the FILE; the text's length, 0 when formatting or writing
// fails.
int32_t pro_fprintf(FILE* file, const char* format, ...);
// Writes the text with btk_fputs; its length, -1 when the write fails.
int32_t pro_fputs_len(const char* text, FILE* file);

// Scans the text; the count, when given, receives the bytes consumed (also
// when the scan stops at a mismatch).
int32_t pro_vsscanf_count(const char* text, int32_t* count, const char* format, va_list args);
int32_t pro_vsscanf(const char* text, const char* format, va_list args);
int32_t pro_sscanf(const char* text, const char* format, ...);
// The wide text narrowed (UTF-8 in "Unicode" mode, the session code page in
// "Legacy" mode) into one process-wide buffer, then scanned.
int32_t pro_swscanf(const char16_t* text, const char* format, ...);
// One line (at most 511 bytes) of the layer's standard input, or of the
// FILE, then scanned; the rest of a longer line stays in the stream. -1
// when there is no further line.
int32_t pro_scanf(const char* format, ...);
int32_t pro_fscanf(FILE* file, const char* format, ...);

// Copies source into destination with every unit equal to `from` replaced
// by `to`, terminates it and returns it. A null destination writes nothing
// and returns null; a null source leaves an empty string and returns null.
char16_t* pro_wcs_replace_char(const char16_t* source, char16_t* destination, char16_t from, char16_t to);
// The unit index of the first occurrence of the whole pattern, -1 when it
// does not occur; an empty pattern gives the text's length.
int32_t pro_wcs_find(const char16_t* text, const char16_t* pattern);

#ifdef __cplusplus
}
#endif
