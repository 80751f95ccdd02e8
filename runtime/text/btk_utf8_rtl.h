// The "Unicode" mode implementations of the C-library port table: narrow
// strings are UTF-8, converted to UTF-16 for the C runtime's wide functions
// and back; character, collation and multibyte functions work on UTF-8
// directly, with ICU above ASCII.
//
// Each function has the C runtime signature of its slot and its result;
// conversion failures set errno 42 (illegal sequence), 12 (no memory), 7, 14,
// 22 or 34 where stated, with the C runtime's numbering (emu/crt/crt_errno.h).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Files, environment and processes.

// The value of a variable: the C runtime's own pointer when the value is
// ASCII, else a UTF-8 copy kept per name until the next call for that name.
char* btk_utf8_getenv(const char* name);
// "NAME=value"; no '=' gives -1 with errno 22, no memory -1 with errno 12.
int32_t btk_utf8_putenv(const char* text);
int32_t btk_utf8_access(const char* name, int32_t mode);
int32_t btk_utf8_chmod(const char* name, int32_t permission);
int32_t btk_utf8_mkdir(const char* name);
int32_t btk_utf8_rmdir(const char* name);
int32_t btk_utf8_chdir(const char* name);
int32_t btk_utf8_creat(const char* name, int32_t permission);
int32_t btk_utf8_unlink(const char* name);
int32_t btk_utf8_remove(const char* name);
int32_t btk_utf8_rename(const char* from, const char* to);
// The permission reaches the wide call only with _O_CREAT.
int32_t btk_utf8_open(const char* name, int32_t flags, int32_t permission);
int32_t btk_utf8_sopen(const char* name, int32_t flags, int32_t share, int32_t permission);
int32_t btk_utf8_stat64i32(const char* name, struct _stat64i32* status);
int32_t btk_utf8_stat64(const char* name, struct _stat64* status);
int32_t btk_utf8_utime64(const char* name, struct __utimbuf64* times);
// The found name is cut to 259 bytes; one that cannot be converted gives -1.
intptr_t btk_utf8_findfirst64i32(const char* pattern, struct _finddata64i32_t* found);
intptr_t btk_utf8_findfirst64(const char* pattern, struct __finddata64_t* found);
// A null buffer gives a malloc block (free with free). A failed conversion,
// size 0 included, gives errno 42; a text that does not fit below size
// errno 34.
char* btk_utf8_getcwd(char* buffer, int32_t size);
char* btk_utf8_getdcwd(int32_t drive, char* buffer, int32_t size);
intptr_t btk_utf8_execv(const char* program, const char* const* argv);
intptr_t btk_utf8_execvp(const char* program, const char* const* argv);
// A command that cannot be converted runs nothing: -1 with errno 42 (12 when
// memory ran out, 14 otherwise).
int32_t btk_utf8_system(const char* command);
// With a buffer (14 bytes): errno 7 when the name does not fit. Without one
// the name is kept per thread until the thread's next such call.
char* btk_utf8_tmpnam(char* buffer);
// A malloc block (free with free); the given folder is tried before "TMP"
// (crt_tempnam_in).
char* btk_utf8_tempnam(const char* directory, const char* prefix);
// The UTF-8 text cut to size - 1 bytes, the rest of the buffer zero-filled;
// the bytes before the terminator.
size_t btk_utf8_strftime(char* buffer, size_t size, const char* format, const struct tm* time);

// --- Multibyte characters.

// The length of a well-formed UTF-8 sequence within count bytes (1 for
// ASCII, 0 for the zero byte, a null text or a count of 0), else -1 with
// errno 42.
int32_t btk_utf8_mblen(const char* text, size_t count);
// The length of the UTF-8 character at text, 1 to 4, judged by its lead and
// continuation bytes only; never reads past a zero byte, never fails.
size_t btk_utf8_mbclen(const unsigned char* text);
// Bytes used, 0 for a null or empty text, -1 with errno 42 (illegal) or 7
// (a four-byte sequence for a one-unit target).
int32_t btk_utf8_mbtowc(char16_t* target, const char* text, size_t count);
// Bytes written (1 to 3), 0 for a null buffer, -1 with errno 42 for a
// surrogate.
int32_t btk_utf8_wctomb(char* buffer, char16_t unit);
crt_wint_t btk_utf8_btowc(int32_t c);
// ASCII, and the fullwidth forms U+FF00-U+FF5F as their ASCII bytes; else -1.
int32_t btk_utf8_wctob(crt_wint_t unit);

// --- Collation and comparison.

// Unsigned byte order: -1, 0 or 1.
int32_t btk_utf8_strcoll(const char* a, const char* b);
int32_t btk_utf8_strncoll(const char* a, const char* b, size_t count);
// Full case folding (btk_utf8_casecmp with options 0x18000).
int32_t btk_utf8_stricmp(const char* a, const char* b);
int32_t btk_utf8_strnicmp(const char* a, const char* b, size_t count);
// Compares two UTF-8 texts (lengths of -1: up to the terminator) under
// ICU's full default case folding. Bytes inside an escape run (0x01 up to
// the next 0x02) compare exactly. Negative, 0 or positive; the status is
// not written.
int32_t btk_utf8_casecmp(const char* a, int32_t length_a, const char* b, int32_t length_b, uint32_t options,
                         int32_t* status);

// Code-point order of 16-bit units, no case folding: a surrogate ranks above
// every other unit.
int32_t btk_unicode_wcscoll(const char16_t* a, const char16_t* b);
int32_t btk_unicode_wcsnicmp(const char16_t* a, const char16_t* b, size_t count);

// --- Wide character classes and case: the C runtime's ASCII tests below
// 128, ICU's properties from 128 on.
int32_t btk_unicode_iswalpha(crt_wint_t unit);
int32_t btk_unicode_iswupper(crt_wint_t unit);
int32_t btk_unicode_iswlower(crt_wint_t unit);
int32_t btk_unicode_iswdigit(crt_wint_t unit);
int32_t btk_unicode_iswxdigit(crt_wint_t unit);
int32_t btk_unicode_iswspace(crt_wint_t unit);
int32_t btk_unicode_iswpunct(crt_wint_t unit);
int32_t btk_unicode_iswalnum(crt_wint_t unit);
int32_t btk_unicode_iswprint(crt_wint_t unit);
int32_t btk_unicode_iswgraph(crt_wint_t unit);
int32_t btk_unicode_iswcntrl(crt_wint_t unit);
// ICU's blank test for every unit.
int32_t btk_unicode_iswblank(crt_wint_t unit);
// Simple case mapping cut to 16 bits.
crt_wint_t btk_unicode_towupper(crt_wint_t unit);
crt_wint_t btk_unicode_towlower(crt_wint_t unit);
// The class test (or mapping) of the first of the encoding start-up's class
// (mapping) keys equal to the key; no match gives 0 (the unit unchanged).
int32_t btk_unicode_iswctype(crt_wint_t unit, crt_wctype_t key);
crt_wint_t btk_unicode_towctrans(crt_wint_t unit, crt_wctrans_t key);

// --- UTF-8 searches and the "Unicode" branches of the mode-dependent
// multibyte functions (btk_mbs_mode.h).

// The first occurrence of the code point's UTF-8 form (the zero code point
// finds the terminator); null for an empty text, and with errno 42 for a
// surrogate or a value above U+10FFFF.
char* btk_utf8_strchr(const char* text, uint32_t code_point);
char* btk_utf8_strstr(const char* text, const char* pattern);
// ASCII letters changed, characters stepped by btk_mbclen; returns the text.
char* btk_utf8_mbslwr(char* text);
char* btk_utf8_mbsupr(char* text);
size_t btk_utf8_mbsnbcnt(const char* text, size_t count);
size_t btk_utf8_mbsnccnt(const char* text, size_t count);
size_t btk_utf8_mbsspn(const char* text, const char* set);
size_t btk_utf8_mbscspn(const char* text, const char* set);
char* btk_utf8_mbsstr(const char* text, const char* pattern);

// --- The fopen family of the "Unicode" fill (slots 50-60): each opens like the
// C runtime function of its name (a narrow name is UTF-8 and converted to
// wide first) and registers the new FILE with btk_register_file.

FILE* btk_register_file(FILE* file);
FILE* btk_utf8_fopen(const char* name, const char* mode);
FILE* btk_utf8_freopen(const char* name, const char* mode, FILE* file);
FILE* btk_utf8_fdopen(int32_t fd, const char* mode);
FILE* btk_utf8_popen(const char* command, const char* mode);
FILE* btk_utf8_wfopen(const char16_t* name, const char16_t* mode);
FILE* btk_utf8_fsopen(const char* name, const char* mode, int32_t share);
FILE* btk_utf8_wfsopen(const char16_t* name, const char16_t* mode, int32_t share);
FILE* btk_utf8_wfreopen(const char16_t* name, const char16_t* mode, FILE* file);
FILE* btk_utf8_wfdopen(int32_t fd, const char16_t* mode);
FILE* btk_utf8_wpopen(const char16_t* command, const char16_t* mode);
FILE* btk_utf8_tmpfile(void);

#ifdef __cplusplus
}
#endif
