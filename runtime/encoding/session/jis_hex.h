// The four-digit hexadecimal JIS notation of a Japanese session's
// characters.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Four hexadecimal digits of a JIS code ("3021") into the character of a
// Japanese session: output holds 2 units. 1 ("Legacy" mode) or the units
// written ("Unicode" mode); 0 and a 0 output outside a Japanese session or
// for text that is not two two-digit numbers.
int32_t btk_jis_hex_to_wchar(char16_t* output, const char* text);
// The JIS code of a Japanese session's character as four lowercase
// hexadecimal digits; "0000" and 0 outside a Japanese session (and in
// "Unicode" mode for a character the C library's wide form lacks), else 1.
// text holds 5 bytes; *c is replaced by the C library's wide form in
// "Unicode" mode. The last two arguments are not used.
int32_t btk_wchar_to_jis_hex(char* text, char16_t* c, int32_t unused1, int32_t unused2);

#ifdef __cplusplus
}
#endif
