// Wide text over pfa files in the session's encoding: single characters
// and whole lines.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// One character of the session's encoding as a wide character; 0xFFFF at
// the end of the file (also inside a character) or for an unopened handle.
char16_t fget_unicode_wc_pfa(pfa* h);
// Writes the character in the session's code page (EUC-JP in a Japanese
// session), byte by byte. The character.
char16_t put_unicode_wc_pfa(char16_t c, pfa* h);
// The next wide character of the file by the running mode and the session
// language, or -1.
int32_t pfa_fgetwc(pfa* h);
// Writes one wide character (UTF-8 in "Unicode" mode). The character.
char16_t pfa_fputwc(char16_t c, pfa* h);
// One line of at most capacity - 1 units and a terminator (the line feed
// kept); null at the end of the file, on a read error (reported), on a
// conversion failure, or for a capacity below 2.
char16_t* pfa_fgetws(char16_t* output, int32_t capacity, pfa* h);
// Writes the text; in "Unicode" mode in pieces of at most 80 units that
// never split a surrogate pair. 0.
int32_t pfa_fputws(const char16_t* text, pfa* h);

#ifdef __cplusplus
}
#endif
