// The toolkit's wide-string library over 16-bit units, and its string
// helpers: copies into the toolkit's allocators, narrow/wide conversions into
// new or temporary buffers, appends that reallocate, fields and tokens,
// comparisons across the two widths, substitutions, case and the visual
// order of Hebrew text.
//
// Units compare as unsigned 16-bit numbers; a comparison returns the first
// differing unit of the left minus that of the right. New strings come from
// memmgr_getmem (free with memmgr_freemem) unless the name says pool (a
// memory zone) or clump. Narrow text is in the running mode's encoding.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct clump;
struct mem_zone;

// ------------------------------------------------------------ C-style forms

// The units before the terminator.
size_t pro_wcslen(const char16_t* text);
// Copies the source and its terminator; returns the destination.
char16_t* pro_wcscpy(char16_t* destination, const char16_t* source);
char16_t* pro_wcscat(char16_t* destination, const char16_t* source);
// Appends at most n units and a terminator (n 0 does nothing).
char16_t* pro_wcsncat(char16_t* destination, const char16_t* source, size_t n);
// Copies at most n units and pads the rest of the n with zeros (no
// terminator when the source has n units or more).
char16_t* pro_wcsncpy(char16_t* destination, const char16_t* source, size_t n);
int32_t pro_wcscmp(const char16_t* left, const char16_t* right);
// Over at most n units; n 0 gives 0.
int32_t pro_wcsncmp(const char16_t* left, const char16_t* right, size_t n);
// The first (last) unit equal to c; c 0 gives the terminator; null when
// absent.
char16_t* pro_wcschr(const char16_t* text, char16_t c);
char16_t* pro_wcsrchr(const char16_t* text, char16_t c);
// The first unit equal to a or b, else the terminator; null for a null text.
char16_t* pro_wcs_find_either(const char16_t* text, char16_t a, char16_t b);
// As the C library's wcstol with a 32-bit result (out of range: the
// nearest limit, errno ERANGE) and its wcstod.
int32_t pro_wcstol(const char16_t* text, char16_t** end, int32_t base);
double pro_wcstod(const char16_t* text, char16_t** end);
// The narrow form of the text read by strtol (base 10, limits as
// pro_wcstol) or strtod; 0 for a null text.
int32_t pro_wcs_atoi(const char16_t* text);
double pro_wcs_atof(const char16_t* text);
// Below 128 the C library's isprint or isgraph of the byte; 1 above.
int32_t pro_iswprint(char16_t unit);
int32_t pro_iswgraph(char16_t unit);

// ------------------------------------------------ copies and conversions
// A null text gives null, and so does a failed allocation.

char* pro_strdup(const char* text);
char* pro_strdup_pool(struct mem_zone* zone, const char* text);
char* pro_strdup_clump(struct clump* owner, const char* text);
char16_t* pro_wcsdup(const char16_t* text);
char16_t* pro_wcsdup_pool(struct mem_zone* zone, const char16_t* text);
// Heap copies upper-cased: bytes by pro_str_toupper, units by
// btk_lang_wcs_toupper.
char* pro_strdup_upper(const char* text);
char16_t* pro_wcsdup_upper(const char16_t* text);
// n below 1 gives null; a text shorter than n is copied whole; else n
// elements: the first n - 1 and a terminator.
char* pro_strndup(const char* text, int32_t n);
char16_t* pro_wcsndup(const char16_t* text, int32_t n);
// Narrow text into a new wide string (btk_str_to_wstr); a failed
// conversion gives null (the heap and clump forms free the string first).
char16_t* pro_mbs_to_new_wcs(const char* text);
char16_t* pro_mbs_to_wcs_pool(struct mem_zone* zone, const char* text);
char16_t* pro_mbs_to_wcs_clump(struct clump* owner, const char* text);
// Wide text into a new narrow string; target 0 the running mode's narrow
// encoding, 1 the system's native code page in "Unicode" mode. A failed
// conversion gives null.
char* pro_wcs_to_new_mbs(const char16_t* text);
char* pro_wcs_to_new_mbs_target(const char16_t* text, int32_t target);
// btk_str_to_wstr and btk_wstr_to_str of the two.
char16_t* pro_str_to_wstr(char16_t* destination, const char* text);
char* pro_wstr_to_str(char* destination, const char16_t* text);

// Status codes of pro_wcs_to_mbs_buf.
enum {
  PRO_WCS_BUF_DONE = 0,
  PRO_WCS_BUF_TOO_SMALL = 1,
  PRO_WCS_BUF_FAILED = 11,
  PRO_WCS_BUF_NO_MEMORY = 65,
  PRO_WCS_BUF_BAD_ARGUMENT = 92,
};
// The narrow text into a destination of size bytes: 0 done; 1 it does not
// fit (destination ""); 11 the conversion failed; 65 no memory; 92 a null
// argument or a size below 1.
int32_t pro_wcs_to_mbs_buf(const char16_t* text, char* destination, int32_t size);

enum { STR_LEN = 260 };
// The narrow text in one process-wide buffer, valid until the next call; a
// text of more than STR_LEN units is reported (msg_report_fatal) and then
// cut to what the buffer holds (STR_LEN * 4 bytes). Null for a null text. One thread at a time.
char* str_ret(const char16_t* text);
// The narrow text in the next of four process-wide wide buffers (a result
// stays valid for four further calls); null for a null text or no memory.
// One thread at a time.
char16_t* pro_str_to_wstr_tmp(const char* text);
// The bytes one unit takes in the running mode's narrow encoding, or in the
// legacy encoding; -1 when it cannot be converted.
int32_t pro_wc_mb_len(char16_t unit);
int32_t pro_wc_legacy_len(char16_t unit);
// Stores a new xarray of the n ints (element size 4, growth step 1) in
// *result (null when n is 0 or less, or when memory runs out) and n in
// *count when count is not null; returns result.
int32_t** pro_int_array_to_xar(const int32_t* values, int32_t n, int32_t** result, int32_t* count);

// ----------------------------------------------- appends and replacements

// Replaces *slot by a heap copy of the text (or null), freeing the old
// string; returns the stored string. The text may be the old string. Null
// for a null slot; when memory runs out the old string stays and the result
// is null.
char16_t* pro_wcs_set(char16_t** slot, const char16_t* text);
// *slot (empty when null) followed by the tail, as a new heap string that
// replaces it; null for a null slot or tail, and when memory runs out (the
// old string stays). The tail may point into the old string.
char16_t* pro_wcs_append_new(char16_t** slot, const char16_t* tail);
char* pro_str_append_new(char** slot, const char* tail);
// Appends the narrow tail, converted (all of it, or at most n units); the
// destination, null for a null destination.
char16_t* pro_wcscat_mbs(char16_t* destination, const char* tail);
char16_t* pro_wcsncat_mbs(char16_t* destination, const char* tail, size_t n);
// The text with its first match of the pattern replaced, in the destination
// (which may be the text); points at the replacement in the destination.
// Null for a null argument, no match, or a result of 520 units or more.
char16_t* pro_wcs_replace_first(char16_t* destination, const char16_t* text, const char16_t* pattern,
                                const char16_t* replacement);
// The text with every match replaced (an empty pattern: the replacement
// once at the end); null for a null argument or a text of 520 units or
// more; the text unchanged when one replacement would reach 520 units. The
// destination must hold the result.
char16_t* pro_wcs_replace_all(char16_t* destination, const char16_t* text, const char16_t* pattern,
                              const char16_t* replacement);

// ------------------------------------------------------ fields and tokens

// The separators plus one, without a field after a trailing separator
// ("a,b," 2, "," 1, "" 1); 0 for null.
int32_t pro_str_count_fields(const char* text, char separator);
int32_t pro_wcs_count_fields(const char16_t* text, char16_t separator);
// Splits a heap copy of the text at the separators (each becomes 0) and
// stores an array of the field pointers (the first is the copy) in *fields;
// returns the field count. Nothing is stored for a null text (0); when
// memory runs out, *fields becomes null and the result is 0.
int32_t pro_str_split(const char* text, char separator, char*** fields);
int32_t pro_wcs_split(const char16_t* text, char16_t separator, char16_t*** fields);
// Frees a split result and clears *fields; null is ignored.
void pro_str_split_free(char*** fields);
void pro_wcs_split_free(char16_t*** fields);
// Tokens split at any unit of the delimiter set, one delimiter consumed per
// call (two neighbours give an empty token); null text: go on from the
// saved position. Null at the end. One thread at a time.
char16_t* pro_wcstok(char16_t* text, const char16_t* delimiters);

// ------------------------------------------------------------- comparisons

// Both null 0, left null -1, right null 1, else pro_wcscmp.
int32_t pro_wcscmp_null(const char16_t* left, const char16_t* right);
// pro_wcscmp (over at most n units) against the narrow text converted;
// null rule of pro_wcscmp_null.
int32_t pro_wcs_cmp_mbs(const char16_t* wide, const char* narrow);
int32_t pro_wcsncmp_mbs(const char16_t* wide, const char* narrow, size_t n);
// Case-free: at the first units whose upper cases (btk_lang_towupper)
// differ, the difference of the upper cases; 0 when equal.
int32_t pro_wcsicmp(const char16_t* left, const char16_t* right);
int32_t pro_wcsicmp_null(const char16_t* left, const char16_t* right);
// Over at most n units; n 0 or less gives 0.
int32_t pro_wcsnicmp(const char16_t* left, const char16_t* right, int32_t n);
// Case-free against narrow text: printable ASCII compared directly, the
// rest converted and compared with pro_wcsicmp (pro_wcsnicmp); null rule of
// pro_wcscmp_null.
int32_t pro_wcsicmp_mbs(const char16_t* wide, const char* narrow);
int32_t pro_wcsnicmp_mbs(const char16_t* wide, const char* narrow, int32_t n);

// ------------------------------------------------------------ case, order

// Each run of alphanumeric units upper-case first, lower-case after; other
// units copied. The destination may be the source. Returns 0.
int32_t pro_wcs_to_title(const char16_t* source, char16_t* destination);
// The line (up to the terminator or the first line feed) in visual order,
// the flag set for a right-to-left line: stores a new heap string in
// *result and returns 1; with the flag clear and nothing to reorder,
// stores the line itself and returns 0. Null line or result: 0, nothing
// stored; no memory: 0 with the line itself.
int32_t pro_wcs_visual_order(const char16_t* line, char16_t** result, int32_t right_to_left);

#ifdef __cplusplus
}
#endif
