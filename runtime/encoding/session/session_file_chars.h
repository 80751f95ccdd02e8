// Single wide characters read from and written to byte streams and FILEs
// in the session's encoding (UTF-8 in "Unicode" mode, EUC-JP in a Japanese
// session).
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/encoding/tables/jis_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

// One character of the session's encoding (UTF-8 in "Unicode" mode) as a
// wide character; 0xFFFF at the end of the stream, also inside a character,
// and for a character that does not decode outside a Japanese session.
char16_t fget_unicode_wc(btk_byte_reader read, void* stream);
// One wide character written in the session's code page (EUC-JP in a
// Japanese session); a space when it does not encode. The character.
char16_t put_unicode_wc(char16_t c, btk_byte_writer write, void* stream);
// One UTF-8 character (its length by the first byte) as one unit, 0 for a
// zero byte; -1 at the end (also inside it) or when it does not decode.
int32_t btk_read_utf8_wc(btk_byte_reader read, void* stream);
// One character of a "Legacy" session that is not Japanese: one byte, two
// for a lead byte of a multibyte session's code page, decoded by the C
// library (single bytes only when decode_single); -1 at the end or when it
// does not decode.
int32_t btk_read_session_wc(btk_byte_reader read, void* stream, int32_t decode_single);

// fget_unicode_wc and put_unicode_wc on a FILE; a null file reads as the end (0xFFFF) and writes nothing.
char16_t fget_unicode_wc_FILE(FILE* file);
char16_t put_unicode_wc_FILE(char16_t c, FILE* file);

// Wide characters of a FILE in the session's encoding: the character or -1.
int32_t btk_fgetwc_session(FILE* file);
char16_t btk_fputwc_session(char16_t c, FILE* file);

#ifdef __cplusplus
}
#endif
