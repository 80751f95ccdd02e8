/* String functions of the C runtime in its "C" locale: letter case is that
   of the ASCII letters, collation is byte (or unit) order. */
#ifndef EMU_CRT_CRT_STRING_H
#define EMU_CRT_CRT_STRING_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The difference of the first differing bytes after ASCII lower-casing. */
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
/* ASCII letters changed in place; returns the text. */
char* _strlwr(char* text);
char* _strupr(char* text);
/* The C runtime's strcoll: byte order. */
int crt_strcoll(const char* a, const char* b);
int _strncoll(const char* a, const char* b, size_t count);
int _stricoll(const char* a, const char* b);
int _strnicoll(const char* a, const char* b, size_t count);

/* The C runtime's strtol and strtoul with its 32-bit long: out-of-range
   values saturate (INT32_MAX, INT32_MIN, UINT32_MAX) with ERANGE; strtoul
   negates a value after '-' in 32 bits. No digits: 0 and *end = text. */
int32_t crt_strtol(const char* text, char** end, int base);
uint32_t crt_strtoul(const char* text, char** end, int base);

/* The C runtime's atoi and _wtoi: white space, an optional sign and decimal
   digits, read as crt_strtol does with base 10, so a value beyond the
   32-bit range gives INT32_MAX or INT32_MIN with ERANGE; no digits give 0.
   The wide form skips the same (ASCII) white space and reads ASCII digits. */
int32_t crt_atoi(const char* text);
int32_t crt_wtoi(const char16_t* text);

/* Wide forms over 16-bit units. */
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t count);
/* The C runtime's wcscoll: unit order; wcsxfrm: copies at most count units
   (terminator included when it fits) and returns the length of the text. */
int crt_wcscoll(const char16_t* a, const char16_t* b);
size_t crt_wcsxfrm(char16_t* target, const char16_t* text, size_t count);

#ifdef __cplusplus
}
#endif

#endif
