// The string conversions of a Japanese "Legacy" session between EUC-JP
// text, code page 932 and wide text, and a wide character's packed code.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// EUC-JP text into wide text (in another session: the session's code
// page). Escape runs are copied; a character that does not decode becomes
// the unit 0; the output is always terminated (in another session a
// character that does not decode ends it). The destination needs one unit
// per byte and one more.
char16_t* euc_str_to_unicode_str(char16_t* destination, const char* source);
// Wide text into the session's code page, rewritten as EUC-JP in a
// Japanese session; escape runs are copied; a unit that does not encode
// becomes a space. The destination needs four bytes per unit and one more.
char* unicode_str_to_euc_str(char* destination, const char16_t* source);
// The same without the EUC-JP rewriting (Shift-JIS in a Japanese session).
char* unicode_str_to_multibyte_str(char* destination, const char16_t* source);
// A wide character's code in the session's packed form (the packed EUC
// code in a Japanese or other multibyte session, the first byte in a Hebrew
// one, else the character); 0 when a Japanese session cannot encode it.
int32_t unicode_to_wchar(char16_t c);

#ifdef __cplusplus
}
#endif
