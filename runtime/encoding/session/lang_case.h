// Case of wide text by the session's rule (the rule is in
// runtime/encoding/language/lang_case_rule.h, the single-unit and
// whole-string mappings in runtime/encoding/language/lang_session.h):
// whether the Latin-1 letters are mapped, and word-wise case.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the Latin-1 letters are mapped, else 0.
int32_t btk_lang_latin1_case_on(void);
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
