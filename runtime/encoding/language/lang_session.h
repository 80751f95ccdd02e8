// The session language: which language the narrow text of the session is
// in, set by the host's start-up or, when nothing has set it before it is
// first read, taken from "PRO_LANG", "LANG" or the user's default language
// (the language start-up, reached through lang_session_calls.h); the flag
// of the Japanese session, whether a language is multibyte, and case of
// wide text by the session's rule.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the id the session language (marking it set, and switching the
// Japanese EUC handling on exactly for 1); returns the previous id.
int32_t lang_set_session_language(int32_t id);
// The session language; runs the language start-up first when nothing has
// set it yet.
int32_t lang_get_session_language(void);

// 1 while the session language is Japanese.
void pro_set_euc_flag(int32_t on);
int32_t pro_get_euc_flag(void);

// True for 1, 6, 8, 9 and 10.
bool lang_is_multibyte_language(int32_t id);

// Case of wide text by the session's rule: ASCII letters always; the
// accented Latin-1 letters (U+00E0-U+00FE but U+00F7 and U+00C0-U+00DE but
// U+00D7, in "Legacy" mode the C library's characters for those bytes) in
// "Unicode" mode, and in "Legacy" mode for French, German, Italian, Spanish
// and Portuguese. Decided on the first call, once per process.
char16_t btk_lang_towupper(char16_t c);
char16_t btk_lang_towlower(char16_t c);
// The source's case mapped into the destination (room for the source's
// length plus one; it may be the source). 1, or 0 for a null argument.
int32_t btk_lang_wcs_toupper(const char16_t* src, char16_t* dst);
int32_t btk_lang_wcs_tolower(const char16_t* src, char16_t* dst);
// The source's lower case into the destination (it may be the source): at
// most count - 1 units, then the terminator, never more than count units
// written. 1, or 0 (nothing written) for a null argument or a count below 1.
int32_t btk_lang_wcs_tolower_n(const char16_t* src, char16_t* dst, int32_t count);
// The source's upper case, with the same count rule.
int32_t btk_lang_wcs_toupper_n(const char16_t* src, char16_t* dst, int32_t count);

#ifdef __cplusplus
}
#endif
