// Japanese code conversions: the byte arithmetic between JIS, Shift-JIS
// and EUC-JP, and the string conversions of a Japanese "Legacy" session
// between EUC-JP text, code page 932 and wide text.
// Internal to runtime/encoding; other folders include runtime/encoding/tables/encoding_table.h.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Both modify the two bytes in place; a first byte of 0 leaves them.
void btk_jis_to_sjis(unsigned char* first, unsigned char* second);
void btk_sjis_to_jis(unsigned char* first, unsigned char* second);

// EUC-JP text into wide text (in another session: the session's code
// page). Escape runs are copied; a character that does not decode becomes
// the unit 0. The destination needs one unit per byte and one more.
char16_t* euc_str_to_unicode_str(char16_t* destination, const char* source);
// Wide text into the session's code page, rewritten as EUC-JP in a
// Japanese session; escape runs are copied; a unit that does not encode
// becomes a space. The destination needs three bytes per unit and one more.
char* unicode_str_to_euc_str(char* destination, const char16_t* source);
// The same without the EUC-JP rewriting (Shift-JIS in a Japanese session).
char* unicode_str_to_multibyte_str(char* destination, const char16_t* source);

#ifdef __cplusplus
}
#endif
