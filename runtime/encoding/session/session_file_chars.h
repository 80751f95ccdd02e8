// Single wide characters read from and written to a FILE in the session's
// encoding (UTF-8 in "Unicode" mode, EUC-JP in a Japanese session).
#pragma once
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// fget_unicode_wc and put_unicode_wc (runtime/encoding/tables/jis_codes.h)
// on a FILE; a null file reads as the end (0xFFFF) and writes nothing.
char16_t fget_unicode_wc_FILE(FILE* file);
char16_t put_unicode_wc_FILE(char16_t c, FILE* file);

// Wide characters of a FILE in the session's encoding: the character or -1.
int32_t btk_fgetwc_session(FILE* file);
char16_t btk_fputwc_session(char16_t c, FILE* file);

#ifdef __cplusplus
}
#endif
