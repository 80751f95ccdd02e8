// The session language: which language the narrow text of the session is
// in, set by the host's start-up or, when nothing has set it before it is
// first read, taken from "PRO_LANG", "LANG" or the user's default language
// (the language start-up); and the table of locale names of the languages.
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
// Builds the locale-name table: the built-in rows, then
// langLoadExtTbl("pro_i18n.res", 1). Run by the first lookup; a second call
// only prints that the table exists.
void lang_locale_init(void);
// Adds the locale names of a resource file's "[LOCALE]" "{WINDOWS}" rows
// ("LANGUAGE name", the language as the language-name table writes it);
// append 0 empties the table first. A plain name not found as given is
// looked for under "PRO_DIRECTORY"\text\. 0, 100 for a null path, -1 when
// no file opened.
int32_t langLoadExtTbl(const char* path, int32_t append);
// The decimal text of the id, wide, in a static buffer.
const char16_t* lang_id_as_wide_text(uint32_t id);

// The last locale name the C library refused, and the last one that held
// ".UTF"; null before.
const char* lang_get_refused_locale_name(void);
const char* lang_get_utf_locale_name(void);
// The switch that ends the language start-up with C number formatting (on
// at load).
void lang_set_numeric_c_off(void);
int32_t lang_get_numeric_c(void);

// Puts "PRO_LANG=" and "LANG=" with the id's canonical name into the
// environment and runs the language start-up again; its result.
int32_t lang_restart_with_language(int32_t id);
int32_t lang_restart_english(void);
// Forces the C library's "C" locale for this and every later language
// start-up (session language 0).
void lang_force_c_locale(void);
// The C library's locale of a multibyte language: 1 (and the session
// language set) when the C library took it, 1 for 6 without asking, else 0.
int32_t lang_set_c_library_locale(int32_t id);
// setlocale(LC_ALL, "C") and session language 0.
void lang_reset_to_c(void);

// The switch that lets a save keep the session's language (on at load),
// and the language recorded by the last save check (-1 at load); the sets
// return the old value.
int32_t lang_set_save_keeps_session(int32_t on);
int32_t lang_get_save_keeps_session(void);
int32_t lang_set_file_language(int32_t id);
int32_t lang_get_file_language(void);
// Compare a file's language with the session's before a load or a save;
// the C library's locale of a multibyte file language is taken in an
// English session (its result), a warning printed between two other
// languages (0). The save check records the file language.
int32_t lang_check_load_language(int32_t file_language);
int32_t lang_check_save_language(int32_t file_language);

// Hebrew: the language 12; a letter byte 0xE0-0xFA (kind 1 also asks for a
// Hebrew session); a letter U+05D0-U+05EA.
bool lang_is_hebrew(int32_t id);
int32_t lang_is_hebrew_letter_byte(int32_t byte, int32_t kind);
int32_t lang_is_hebrew_letter(char16_t c);
// True for language 8 and a code whose low 16 bits are 0xA1A1.
bool lang_is_korean_full_space(int32_t code, int32_t id);

// Argument text of a Japanese session converted from Shift-JIS to EUC-JP
// into a 520-byte static buffer (other sessions: the text itself). *count
// gets the result's bytes, *length its characters; the conversion's result
// (1 when the buffer filled), else 0.
int32_t lang_convert_argument_text(const char* text, const char** result, int32_t* length, int32_t* count);

// The console's next line, read without echo into output, which holds
// BTK_NOECHO_LINE_UNITS units (the form with a size reads at most size - 1
// units and a terminator). The output, or null when the console mode cannot
// be read or changed (the mode is restored on every way out) or nothing was
// read.
#define BTK_NOECHO_LINE_UNITS 260
char16_t* btk_read_console_line_noecho(char16_t* output);
char16_t* btk_read_console_line_noecho_n(char16_t* output, int32_t size);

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
