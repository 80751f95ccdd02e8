// The multibyte string functions that choose at every call between the C
// runtime (in "Legacy" mode) and the UTF-8 versions of this folder
// (btk_utf8_rtl.h); the multibyte string function set (btk_string.h) works
// through them.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The C runtime's _mbslwr ... _mbsstr in "Legacy" mode, the UTF-8 versions
// in "Unicode" mode. btk_mbslwr and btk_mbsupr return the text in both
// modes. btk_mbsnbcnt: the bytes of the first count characters;
// btk_mbsnccnt: the whole characters in the first count bytes.
char* btk_mbslwr(char* text);
char* btk_mbsupr(char* text);
size_t btk_mbsnbcnt(const char* text, size_t count);
size_t btk_mbsnccnt(const char* text, size_t count);
size_t btk_mbsspn(const char* text, const char* set);
size_t btk_mbscspn(const char* text, const char* set);
char* btk_mbsstr(const char* text, const char* pattern);

#ifdef __cplusplus
}
#endif
