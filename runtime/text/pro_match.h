// Wildcard matching in three strengths: the simple match ('*' any run, '?'
// one unit), the '*'-only wide match with optional case folding, and the
// glob match (classes, escapes and "{a,b}" alternatives) that the directory
// filters use; and the tests for wildcard characters. Wide forms work on
// 16-bit units. The text comes first, then the pattern, except for the star
// and glob matches, which take the pattern first.
//
// Every match keeps to time polynomial in the lengths: a '*' that is tried
// again at a text position where the same rest of the pattern already failed
// fails at once (the results are those of plain backtracking).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Bit 0 of the flags of pro_wcs_star_match: compare the units lower-cased.
enum { PRO_STAR_MATCH_FOLD_CASE = 1 };

// 1 when the text matches the pattern ('*' any run, '?' one byte or unit,
// other units themselves), else 0. A null argument counts as a match.
int32_t pro_wildcard_match(const char* text, const char* pattern);
int32_t pro_wcs_wildcard_match(const char16_t* text, const char16_t* pattern);
// The same rules; a null argument gives 0.
int32_t pro_simple_wildcard_match(const char* text, const char* pattern);
// '*' only ('?' is itself); with bit 0 of the flags the units are compared
// after the session's lower-casing. A null argument gives 0.
int32_t pro_wcs_star_match(const char16_t* pattern, const char16_t* text, int32_t flags);

// The glob match of the whole text: '*', '?', "[...]" classes ('!' first
// negates; ranges; '\' escapes; bytes compare as signed 8-bit values, wide
// units as unsigned 16-bit), '\' escapes, "{a,b}" literal alternatives (the
// first that matches is taken, without backtracking into the others). With
// the leading-dot flag a '.' at the text's start is not matched by '*' or
// '?'. A '{' without '}', a trailing '\' or an unclosed '[' never match. A
// null argument gives 0.
int32_t pro_glob_match(const char* pattern, const char* text, int32_t leading_dot);
int32_t pro_wglob_match(const char16_t* pattern, const char16_t* text, int32_t leading_dot);
// The rest of a glob pattern after a '*' against the text: 1 when it
// matches at the text's start or at a later position.
int32_t pro_glob_match_after_star(const char* pattern, const char* text);
int32_t pro_wglob_match_after_star(const char16_t* pattern, const char16_t* text);
// When non-zero the glob matches trace their steps on the console. Off at
// load; nothing in the toolkit switches it on (a debugger may).
extern int32_t pro_glob_trace;

// 1 when the text holds '*' or '?', else 0 (also for null).
int32_t pro_has_wildcard(const char* text);
int32_t pro_str_has_wildcard(const char* text);
// The first '*', or when there is none the first '?'; null when neither
// (and for null).
char* pro_find_wildcard(const char* text);
char16_t* pro_wcs_find_wildcard(const char16_t* text);
// 1 when the pattern holds '*', '?', '[' or '{' not escaped by '\' (a '\'
// escapes the unit after it, another '\' included), else 0 (also for null).
int32_t pro_wcs_has_glob_chars(const char16_t* pattern);
// 1 when the text is made only of '*' (the empty text included); null gives
// 0. The int is not used.
int32_t pro_str_all_stars(const char* text, int32_t unused);

#ifdef __cplusplus
}
#endif
