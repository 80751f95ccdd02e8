/* Locale-aware string comparison as the Windows string functions do it, over
   ICU collation (the root collator at tertiary strength, canonical
   equivalents equal).

   The order is the word sort the calling code sorts its lists by: digits
   before letters, letters alphabetically with accents weighing less than
   letters and letter case less than accents, lower case before upper case
   for the same letter ("a" < "A" < "b" < "B"), accents compared left to
   right ("cote" < "cote\u0301" < "co\u0302te"). Spaces and punctuation sort
   before digits and count as characters; unlike Windows word sort, the
   hyphen and the apostrophe are not set aside ("co-op" < "coop" here).
   Thread-safe: each thread keeps its own collator. */
#ifndef EMU_WIN32_COLLATE_H
#define EMU_WIN32_COLLATE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* -1, 0 or 1 as a sorts before, with or after b. A null string sorts before
   every string (the empty one too); two nulls are equal. The narrow form
   reads its text in the emulated ANSI code page (see codepage.h); bytes that
   do not decode compare as U+FFFD. */
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpW(LPCWSTR a, LPCWSTR b);

#ifdef __cplusplus
}
#endif

#endif
