// Multibyte functions of the C-library layer that are not filled by the
// running mode: the restartable conversions (slots 25, 77, 78, 81, 82 keep
// these callers of the C runtime for ever), and the string functions that
// choose their implementation at every call.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Each runs slot 0 first. mbrlen has no implementation of the layer's own:
// it reports "NOT IMPLEMENTED!" through btk_abort and, when the abort is
// cancelled, returns the C runtime's mbrlen.
size_t btk_port_mbrlen(const char* text, size_t count, crt_mbstate_t* state);
size_t btk_port_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state);
size_t btk_port_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state);
size_t btk_port_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state);
size_t btk_port_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state);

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
