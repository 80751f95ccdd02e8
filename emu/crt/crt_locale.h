/* The C runtime's locale and its multibyte functions, as the Windows C
   runtime has them: wide characters are 16-bit units and the multibyte code
   is the code page of the LC_CTYPE locale. glibc here knows only the C
   locales, and its own names would clash, so these carry the crt_ prefix.

   Locale names: "C"; "" (the user's default language with the ANSI code
   page); the Windows language names ("english", "japanese", "chs", "cht",
   "german-swiss", "ptg" ...) and "Language_Country" names, each optionally
   followed by ".<code page>", ".ACP", ".OCP" or ".utf8"; a bare
   ".<code page>"; and POSIX names ("ja_JP", "en_US.UTF-8", "C.UTF-8").
   Windows names are answered in the "Language_Country.codepage" form, POSIX
   names as given. Categories are the <locale.h> constants. */
#ifndef EMU_CRT_LOCALE_H
#define EMU_CRT_LOCALE_H

#include <stddef.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets (or with a null name queries) the locale of a category; the answer
   is the locale's name, null when the name is refused. LC_ALL answers one
   name when every category agrees, else "LC_COLLATE=...;LC_CTYPE=...;...".
   The answer stays valid until the next call. */
char* crt_setlocale(int category, const char* locale);

/* The LC_CTYPE code page, 0 in the "C" locale. */
UINT crt_locale_code_page(void);
/* The longest multibyte character of the LC_CTYPE locale (1 in "C"). */
int crt_mb_cur_max(void);

/* One character: bytes used (0 for the terminator), -1 with errno EILSEQ (42, the C runtime's number) for
   bytes that do not make a character within n (or one that needs two
   units). A null text gives 0. In "C" every byte is the unit of its value. */
int crt_mbtowc(char16_t* out, const char* text, size_t n);
/* Bytes written, -1 with errno EILSEQ for a unit the locale cannot write; a
   null output gives 0. The output must hold crt_mb_cur_max() bytes. */
int crt_wctomb(char* out, char16_t unit);

/* Whole texts: with an output, converts until the terminator (written, not
   counted) or until `count` elements are written (then no terminator) and
   returns the elements written; a character that does not fit whole is not
   written. A null output counts the elements needed. (size_t)-1 with errno
   EILSEQ at a character that cannot be converted. */
size_t crt_mbstowcs(char16_t* out, const char* text, size_t count);
size_t crt_wcstombs(char* out, const char16_t* text, size_t count);

#ifdef __cplusplus
}
#endif

#endif
