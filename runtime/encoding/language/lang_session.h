// The session language: which language the narrow text of the session is
// in, set by the host's start-up or, when nothing has set it before it is
// first read, taken from "PRO_LANG", "LANG" or the user's default language
// (the language start-up); and the table of locale names of the languages.
// Internal to runtime/encoding; other folders include runtime/encoding/language/unicode_state.h.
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
// The session language once the language start-up has completed, else -1
// (the start-up is not run).
int32_t lang_get_session_language_if_ready(void);

// The language start-up: the session language and the C library's locale
// from the environment. Returns the id the locale name looked up to (0
// without a name).
int32_t lang_session_start(void);

// True for the custom languages 6 (multibyte) and 11 (single-byte).
bool lang_is_custom_language(int32_t id);
// True for 1, 6, 8, 9 and 10.
bool lang_is_multibyte_language(int32_t id);
// 6 when "CUSTOM_LOCALE_IS_MULTIBYTE" (1-31 characters) says "true" in any
// letter case, else 11; decided on the first call.
int32_t lang_custom_language_id(void);
// With a custom session language and "CUSTOM_LOCALE_TEXT_DIR" of 1-31
// characters: copies it to the destination (room for 32) and returns 1;
// else 0.
int32_t lang_get_custom_text_dir(char* destination);

// -1 for null; -2 for a name of blanks and control characters only (bytes
// from 0x80 count as such, the empty name too); else the id of the first
// locale name equal to it without regard to letter case, or -1.
int32_t lang_id_of_locale_name(const char* name);
// The first locale name of the id, or "".
const char* lang_locale_name_of_id(int32_t id);
// The canonical locale name of the id ("C" for 0, "usascii" for 6 and 11,
// "cht" for 9, "chs" for 10), or "".
const char* lang_canonical_name_of_id(int32_t id);
// 1 when some locale name has the id.
int32_t lang_is_known_language(int32_t id);

// The last locale name the C library refused, and the last one that held
// ".UTF"; null before.
const char* lang_get_refused_locale_name(void);
const char* lang_get_utf_locale_name(void);
// The switch that ends the language start-up with C number formatting (on
// at load).
void lang_set_numeric_c_off(void);
int32_t lang_get_numeric_c(void);

// Case of wide text by the session's rule: ASCII letters always; the
// accented Latin-1 letters (U+00E0-U+00FE but U+00F7 and U+00C0-U+00DE but
// U+00D7, in "Legacy" mode the C library's characters for those bytes) in
// "Unicode" mode, and in "Legacy" mode for French, German, Italian, Spanish
// and Portuguese. Decided on the first call, once per process.

// 1 when the Latin-1 letters are mapped, else 0.
int32_t btk_lang_latin1_case_on(void);
char16_t btk_lang_towupper(char16_t c);
char16_t btk_lang_towlower(char16_t c);
// The source's case mapped into the destination (room for the source's
// length plus one; it may be the source). 1, or 0 for a null argument.
int32_t btk_lang_wcs_toupper(const char16_t* src, char16_t* dst);
int32_t btk_lang_wcs_tolower(const char16_t* src, char16_t* dst);
// At most count - 1 units, then the terminator: never more than count units
// written. 1, or 0 (nothing written) for a null argument or a count below 1.
int32_t btk_lang_wcs_toupper_n(const char16_t* src, char16_t* dst, int32_t count);
int32_t btk_lang_wcs_tolower_n(const char16_t* src, char16_t* dst, int32_t count);
// Each alphabetic run upper-case first, lower-case after. 1, or 0 for null.
int32_t btk_lang_wcs_capitalize(const char16_t* src, char16_t* dst);
// Sets *has_upper and *has_lower to 1 when the text holds an upper-case or
// a lower-case letter, else 0 (a null text holds neither).
void btk_lang_wcs_case_scan(const char16_t* text, int32_t* has_upper, int32_t* has_lower);
// A new string (memmgr_getmem) of the text in capitalised words when it
// holds letters of one case only; null for mixed case, no letter, or no
// memory.
char16_t* btk_lang_wcs_title_case_dup(const char16_t* text);
// Upper-cases the first unit and each one after a space or a slash.
void btk_lang_wcs_title_words(char16_t* text);
// Replaces the text by btk_lang_wcs_title_case_dup of it when that is not
// null.
void btk_lang_wcs_fix_case(char16_t* text);

#ifdef __cplusplus
}
#endif
