// String utilities of the toolkit: blank tests, trims and padding; name
// checks; quoting; searches, array lookups and case-free compares; escapes
// and replacements; a wildcard rename; path separators; bounded copies;
// small formatting conveniences.
//
// Byte classes (isspace, isprint, isalnum ...) are taken of the byte as an
// unsigned char. New strings come from memmgr_getmem (free with
// memmgr_freemem).
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ------------------------------------------------ blanks, trims, padding

// 1 when every byte is white space or the text is empty (or null).
int32_t pro_str_is_blank(const char* text);
// The same over the bytes from start to the inclusive end pointer, or to the
// terminator when it comes first.
int32_t pro_str_range_is_blank(const char* start, const char* end);
// 1 when the text holds only spaces and tabs, is empty or null.
int32_t pro_wcs_is_blank(const char16_t* text);
// A text of 1 to size - 1 bytes padded with spaces to size - 1 bytes: 1;
// an empty text or one of size bytes or more is left alone: 0.
int32_t pro_str_pad_blanks(char* text, int32_t size);
// Skips leading white space, cuts at the first line feed and cuts trailing
// white space; the first kept byte (null for null).
char* pro_trim_blanks(char* text);
// Cuts trailing and skips leading white space (btk_iswspace); the first
// kept unit (null for null).
char16_t* pro_wcs_trim(char16_t* text);
// Cuts trailing white space (btk_iswspace), or trailing spaces, tabs and
// line feeds; the new terminator (null for null).
char16_t* pro_wcs_trim_end(char16_t* text);
char16_t* pro_wcs_trim_end_blanks(char16_t* text);
// Skips leading white space, cuts trailing spaces, tabs and line feeds and
// moves the rest to the start; returns the text.
char16_t* pro_wcs_trim_in_place(char16_t* text);
// Ends the text at its first (last) line feed; returns it (null for null).
char* pro_str_cut_newline(char* text);
char16_t* pro_wcs_cut_last_newline(char16_t* text);
// Copies the bytes that are white space or printable; returns the
// destination's terminator.
char* pro_str_keep_printable(const char* source, char* destination);
// At every occurrence of the pattern removes the occurrence's first byte
// and searches on from the same place; an empty pattern changes nothing.
// Returns null.
char* pro_str_delete_at_pattern(char* text, const char* pattern);

// --------------------------------------------------------- names, quoting

// isalnum, '_' or '-'.
int32_t pro_is_name_char(int32_t byte);
// The length of the name's valid start: 0 for an empty name or a leading
// '-'; ASCII letters, digits, '_', '-' and the extra name characters; with
// the extra characters on and '<' not among them, one "<...>" suffix at the
// end (an unclosed one makes the name one unit shorter).
int32_t pro_wname_valid_length(const char16_t* name);
// 1 when the name has a unit beyond its valid start; 0 for null.
int32_t pro_wname_has_bad_char(const char16_t* name);
int32_t pro_name_has_bad_char(const char* name);
// 1 for a leading '-' or a unit that is none of: letter, digit, non-ASCII,
// '_', '-' (the dotted form also '"' and '.' after the first unit, which is
// only checked for '-'); 0 for null or empty.
int32_t pro_wcs_has_non_name_char(const char16_t* name);
int32_t pro_wcs_has_non_name_char_dotted(const char16_t* name);
// 1 when the extra name characters are set and hold the unit (never 0).
int32_t pro_name_is_extra_char(char16_t unit);
// The extra name characters become "*?$"; returns the previous switch.
int32_t pro_name_allow_wildcards(void);
// Copies the current extra characters into previous (when not null, at
// most size - 1 units and a terminator), makes chars (null: none) the new
// ones and switches them on; returns the previous switch.
int32_t pro_name_extra_chars_set(const char16_t* chars, char16_t* previous, int32_t previous_size);
// No extra characters, switched off.
void pro_name_extra_chars_clear(void);
// A process-wide int that nothing else reads; the setter returns the
// previous value.
int32_t pro_str_mode_set(int32_t mode);
int32_t pro_str_mode_get(void);

// Codes of the quoting functions.
enum {
  PRO_QUOTE_DONE = 0,
  PRO_QUOTE_TOO_SMALL = 1,
  PRO_QUOTE_OPEN = 11,
  PRO_QUOTE_BAD_ARGUMENT = 92,
};
// 1 for '"' and '\''.
int32_t pro_is_quote(char16_t unit);
// The text without a leading quote and without a trailing quote (and the
// spaces and tabs after it), in the destination (which may be the text);
// the destination, or null for a null or empty text (destination left
// alone).
char16_t* pro_wcs_strip_quotes(const char16_t* text, char16_t* destination);
// The next token of *cursor: leading delimiters skipped, ended by a
// delimiter outside '"' or '\'' quotes (the quotes themselves are not
// copied). 0, with *cursor at the ending delimiter or null at the end; 1
// when the token does not fit in size units (cursor unchanged); 11 for an
// open quote; 92 for a bad argument or a quote in the delimiter set.
int32_t pro_wcs_quoted_token(const char16_t** cursor, const char16_t* delimiters, int32_t size, char16_t* destination);
// The text quoted so that pro_wcs_quoted_token gives it back: as it is
// without quotes or special units; else between '\'' (it holds '"' only) or
// '"' quotes, switching quotes where it holds both. 0; 1 when it does not
// fit in size units (destination ""); 92 for a bad argument, an empty text,
// a quote in the special set or a text of size units or more.
int32_t pro_wcs_quote(const char16_t* text, const char16_t* specials, int32_t size, char16_t* destination);
// Inside every escape run (0x01 up to 0x02) 't' becomes '"', 'u' '!', ' '
// '~' and 'b' 'l', in place; returns the text.
char16_t* pro_wcs_escape_map(char16_t* text);

// ------------------------------------------------- searching, comparing

// Index of the first occurrence; -1 for an empty (or null) pattern, -2
// when absent.
int32_t pro_wcs_index(const char16_t* text, const char16_t* pattern);
// Index of the first occurrence, -1 when absent; an empty pattern gives 0
// in a non-empty text, -1 in an empty one. The nocase form compares
// toupper of both bytes.
int32_t pro_str_index(const char* text, const char* pattern);
int32_t pro_str_index_nocase(const char* text, const char* pattern);
// The first index in [first, last] (or [0, n - 1]) whose item is not null
// and equals the text (pro_wcscmp when exact, else pro_wcsicmp); -1 when
// none, for a null array or text, first < 0 or last < first.
int32_t pro_wcs_array_find(const char16_t* const* array, int32_t n, const char16_t* text, int32_t exact);
int32_t pro_wcs_array_find_range(const char16_t* const* array, int32_t first, int32_t last, const char16_t* text,
                                 int32_t exact);
// The first index from start whose item contains the text (when not exact,
// both upper-cased by btk_lang_wcs_toupper); -1 when none, for start < 0,
// start > n, or a null array or text.
int32_t pro_wcs_array_find_substring(const char16_t* const* array, int32_t n, int32_t start, const char16_t* text,
                                     int32_t exact);
// The first index whose item equals the text (strcmp, or btk_stricmp when
// not exact); -1 when none.
int32_t pro_str_array_find(const char* const* array, int32_t n, const char* text, int32_t exact);
// The first index i with array1[i] equal to text1 and array2[i] equal to
// text2; -1 when none.
int32_t pro_str_array_find_pair(const char* const* array1, const char* text1, const char* const* array2,
                                const char* text2, int32_t n, int32_t exact);
// The first non-zero comparison of items with the same index (null items
// by the rule of pro_wcscmp_null), else 0.
int32_t pro_wcs_array_compare(const char16_t* const* array1, const char16_t* const* array2, int32_t n);
// Compares two pointers to narrow-string pointers (a qsort compare):
// strcmp when both strings exist, else null before non-null.
int32_t pro_strptr_compare(const void* left, const void* right);
// Compares with the ASCII lower-case letters folded to upper case; the
// difference of the first differing folded bytes (over at most n bytes).
int32_t pro_str_nocase_cmp(const char* left, const char* right);
int32_t pro_str_nocase_ncmp(const char* left, const char* right, int32_t n);

// ------------------------------------ escapes, replacements, separators

// New heap strings. Escaping: a becomes b; b and c are written as c and
// themselves. Unescaping: c is dropped and the element after it copied as
// it is (a trailing c is dropped); a becomes b. Null for null.
char* pro_str_escape_replace(const char* text, char a, char b, char c);
// A name to be written into a log or a report, with each control
// character (below 0x20, and 0x7F) written visibly as "<HH>" (two
// upper-case hex digits; Windows names hold no '<' or '>'), so that a name
// holding a line end cannot put a line of its own into the file. Into out
// (size units, always terminated); the text is cut when out is full.
// Returns out.
char* pro_str_escape_controls(const char* text, char* out, size_t size);
char16_t* pro_wcs_escape_controls(const char16_t* text, char16_t* out, size_t size);
char* pro_str_unescape_replace(const char* text, char a, char b, char c);
char16_t* pro_wcs_escape_replace(const char16_t* text, char16_t a, char16_t b, char16_t c);
char16_t* pro_wcs_unescape_replace(const char16_t* text, char16_t a, char16_t b, char16_t c);
// A new heap copy with every a replaced by b; null for null.
char16_t* pro_wcs_replace_unit_new(const char16_t* text, char16_t a, char16_t b);
// The indexes of the text's '*' units, at most capacity of them, in
// positions (may be null with capacity 0); returns how many there are.
int32_t pro_wcs_star_positions(const char16_t* text, int32_t* positions, int32_t capacity);
// Renames a text that fits the '*' pattern after the template: the n-th '*'
// of the template becomes what the n-th '*' of the pattern matched. 1 with
// the new name in the destination; 0 when the '*' counts differ, the text
// does not fit the pattern or an argument is null.
int32_t pro_wcs_wildcard_rename(const char16_t* pattern, const char16_t* template_text, const char16_t* text,
                                char16_t* destination);

// Separator types of pro_convert_separators.
enum { PRO_SEPARATORS_SLASH = 3, PRO_SEPARATORS_BACKSLASH = 4 };

// Rewrites the path separators of a narrow text in place: type 3 turns '\'
// and '|' into '/', type 4 turns '/' and '|' into '\'; other types change
// nothing. The int is not used. Returns 0.
int32_t pro_convert_separators(char* text, int32_t type, int32_t unused);

// ------------------------------------------ copies, numbers, formatting

// The value of a decimal number without a leading zero (a leading '-'
// allowed) that fits 16 bits; else 0.
int16_t pro_parse_short(const char* text);
// Copies a text of at most size - 1 elements: 0; else the destination
// becomes "" (when size is 1 or more) and the result is 1.
int32_t pro_strcpy_bounded(const char* text, int32_t size, char* destination);
int32_t pro_wcscpy_bounded(const char16_t* text, int32_t size, char16_t* destination);
// strncpy (pro_wcsncpy), then element n - 1 set to 0 when n > 0 (nothing
// done otherwise); the destination.
char* pro_strncpy_term(char* destination, const char* source, int32_t n);
char16_t* pro_wcsncpy_term(char16_t* destination, const char16_t* source, int32_t n);
// Appends with pro_wcsncpy_term when the destination is shorter than n
// units, so that it stays within n units; the destination.
char16_t* pro_wcsncat_bounded(char16_t* destination, const char16_t* source, int32_t n);
// Copies the text at *cursor without a terminator and advances the cursor;
// the old cursor.
char* pro_str_put(char** cursor, const char* text);
char16_t* pro_wcs_put(char16_t** cursor, const char16_t* text);
// The ints of an xarray as "1, 2, 3" (", ..." in place of what would pass
// 171 units; room for 177); 1 when the destination is not empty, 0 for an
// empty array.
int32_t pro_wcs_int_list(char16_t* destination, const int32_t* ints);
// pro_strdup, pro_wcsdup; pro_wcs_to_new_mbs of a non-empty text (null for
// an empty one).
char* pro_string_dup(const char* text);
char16_t* pro_wstring_dup(const char16_t* text);
char* pro_wstring_to_new_str(const char16_t* text);
// The formatted text (pro_vsprintf), whole, appended to the destination
// (which must hold it), or as a new narrow or wide heap string; null when
// the format fails.
char* pro_str_append_fmt(char* destination, const char* format, ...);
char* pro_string_fmt(const char* format, ...);
char16_t* pro_wstring_fmt(const char* format, ...);

#ifdef __cplusplus
}
#endif
