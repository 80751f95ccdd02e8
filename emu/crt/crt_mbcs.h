/* Multibyte functions of the C runtime beyond those of its locale layer
   (emu/crt/crt_locale.h: crt_mbtowc, crt_wctomb, crt_mbstowcs,
   crt_wcstombs over the LC_CTYPE code page). As in the C runtime, two code
   pages are kept apart: the LC_CTYPE code page, which the mb/wc functions
   follow (0 in the "C" locale, where a byte is the unit of its value), and
   the multibyte code page of the _mbs functions (_setmbcp; 0, single bytes,
   at start). Wide characters are 16-bit units. Failures set errno to EILSEQ
   (42). */
#ifndef EMU_CRT_CRT_MBCS_H
#define EMU_CRT_CRT_MBCS_H

#include <stddef.h>
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The multibyte code page of the _mbs functions: 0 (single bytes) or a
   code page that ICU knows; -1 with EINVAL otherwise. */
int _setmbcp(int codepage);
int _getmbcp(void);
int _ismbblead(unsigned int c);

/* The length of the character at text (0 for a null or empty text or a
   count of 0), -1 with EILSEQ when the bytes make none. */
int crt_mblen(const char* text, size_t count);
size_t crt_mbrlen(const char* text, size_t count, crt_mbstate_t* state);
/* A single byte's unit, CRT_WEOF for EOF or a byte that is no character by
   itself; a unit's single byte, or -1. */
crt_wint_t crt_btowc(int c);
int crt_wctob(crt_wint_t unit);
/* Restartable forms; the state keeps up to three bytes of a cut character. */
size_t crt_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state);
size_t crt_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state);
size_t crt_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state);
size_t crt_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state);

/* The _mbs functions over the multibyte code page. _mbclen: 2 for a lead
   byte, else 1. _mbsnbcnt: the bytes of the first count characters;
   _mbsnccnt: the whole characters in the first count bytes. _mbslwr and
   _mbsupr change single-byte ASCII letters and return the text. */
size_t _mbclen(const unsigned char* text);
unsigned char* _mbslwr(unsigned char* text);
unsigned char* _mbsupr(unsigned char* text);
size_t _mbsnbcnt(const unsigned char* text, size_t count);
size_t _mbsnccnt(const unsigned char* text, size_t count);
size_t _mbsspn(const unsigned char* text, const unsigned char* set);
size_t _mbscspn(const unsigned char* text, const unsigned char* set);
unsigned char* _mbsstr(const unsigned char* text, const unsigned char* pattern);

#ifdef __cplusplus
}
#endif

#endif
