/* Wide character classes and case of the C runtime, over 16-bit units:
   ASCII by the "C" locale, everything above by the Unicode properties
   (ICU). Class masks are the C runtime's: _UPPER 0x1, _LOWER 0x2, _DIGIT
   0x4, _SPACE 0x8, _PUNCT 0x10, _CONTROL 0x20, _BLANK 0x40, _HEX 0x80,
   _ALPHA 0x103. */
#ifndef EMU_CRT_CRT_WCTYPE_H
#define EMU_CRT_CRT_WCTYPE_H

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CRT_UPPER = 0x1,
  CRT_LOWER = 0x2,
  CRT_DIGIT = 0x4,
  CRT_SPACE = 0x8,
  CRT_PUNCT = 0x10,
  CRT_CONTROL = 0x20,
  CRT_BLANK = 0x40,
  CRT_HEX = 0x80,
  CRT_ALPHA = 0x100 | CRT_UPPER | CRT_LOWER,
};

/* The class bits of a unit (0 for CRT_WEOF). */
crt_wctype_t crt_wctype_bits(crt_wint_t unit);

int crt_iswalpha(crt_wint_t unit);
int crt_iswupper(crt_wint_t unit);
int crt_iswlower(crt_wint_t unit);
int crt_iswdigit(crt_wint_t unit);
int crt_iswxdigit(crt_wint_t unit);
int crt_iswspace(crt_wint_t unit);
int crt_iswpunct(crt_wint_t unit);
int crt_iswalnum(crt_wint_t unit);
int crt_iswprint(crt_wint_t unit);
int crt_iswgraph(crt_wint_t unit);
int crt_iswcntrl(crt_wint_t unit);
int crt_iswblank(crt_wint_t unit);
/* Simple case mapping; a mapping beyond 16 bits leaves the unit. */
crt_wint_t crt_towupper(crt_wint_t unit);
crt_wint_t crt_towlower(crt_wint_t unit);

/* The mask of a class name ("alnum", "alpha", "blank", "cntrl", "digit",
   "graph", "lower", "print", "punct", "space", "upper", "xdigit"), 0 for
   others; the unit's bits within a mask. */
crt_wctype_t crt_wctype(const char* name);
int crt_iswctype(crt_wint_t unit, crt_wctype_t mask);
/* 1 for "toupper", 2 for "tolower", 0 otherwise; the mapping of a key (an
   unknown key leaves the unit). */
crt_wctrans_t crt_wctrans(const char* name);
crt_wint_t crt_towctrans(crt_wint_t unit, crt_wctrans_t key);

#ifdef __cplusplus
}
#endif

#endif
