// The language records, the table of language names the locale resource
// file uses, and the session code page of each language.
#pragma once
#include <stdint.h>
#include <unicode/ucasemap.h>

#include "runtime/encoding/tables/encoding_table.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BTK_LANGUAGE_ROWS = 19,
  // The detected record's id when no row matches the detected language.
  BTK_LANG_UNSUPPORTED_SB = -2,
  BTK_LANG_UNSUPPORTED_MB = -3,
};

typedef struct btk_language_info {
  int32_t id;        // 1-19 in the static rows
  const char* name;  // the language's text-directory name
  const char* iso639;
  int32_t session_id;      // a session_language_id value
  const char* posix;       // language_COUNTRY
  const char* crt_locale;  // the name handed to the C library's setlocale
  btk_encoding_id native_encoding;
  btk_encoding_id legacy_encoding;
  uint8_t compatible;  // detected record only: native counts as legacy
  UCaseMap* case_map;  // detected record only
} btk_language_info;

// The static rows, record id n at index n - 1.
extern const btk_language_info btk_language_table[BTK_LANGUAGE_ROWS];
// Record 0: the language detected at start-up.
extern btk_language_info btk_lang_detected;

// Indexes built by btk_lang_build_indexes at start-up: record pointers
// (0 the detected record, n the row with id n), the row names in record
// order, and the rows sorted by name, session id, ISO 639 code and POSIX name.
extern btk_language_info* btk_lang_records[BTK_LANGUAGE_ROWS + 1];
extern const char* btk_lang_names[BTK_LANGUAGE_ROWS];
extern const btk_language_info* btk_lang_by_name[BTK_LANGUAGE_ROWS];
extern const btk_language_info* btk_lang_by_session[BTK_LANGUAGE_ROWS];
extern const btk_language_info* btk_lang_by_iso[BTK_LANGUAGE_ROWS];
extern const btk_language_info* btk_lang_by_posix[BTK_LANGUAGE_ROWS];
void btk_lang_build_indexes(void);

// qsort and bsearch comparators over pointers to records: three-way
// comparisons of one field (texts in byte order, a null text first).
int btk_lang_cmp_name(const void* a, const void* b);
int btk_lang_cmp_session(const void* a, const void* b);
int btk_lang_cmp_iso(const void* a, const void* b);
int btk_lang_cmp_posix(const void* a, const void* b);

// The detected record's id: 1-19, or BTK_LANG_UNSUPPORTED_SB/_MB.
int32_t btk_lang_current_id(void);
// The native or legacy encoding of record index 0-19 (0 the detected
// record); 0 for any other index.
btk_encoding_id btk_lang_native_encoding(int32_t index);
btk_encoding_id btk_lang_legacy_encoding(int32_t index);
// False only when the detected record is compatible and its native and
// legacy encodings are the same row.
bool btk_compat_maps_missing(void);

// The session language: -1 until set, else 0 ENGLISH to 20 SLOVAK.
extern int32_t session_language_id;

// A row of the language-name table: an upper-case name, NUL-padded, and the
// session language it names.
typedef struct lang_locale_entry {
  char name[64];
  int32_t id;
  int32_t flag;
} lang_locale_entry;

enum { LANG_NAME_ROWS = 22 };
extern const lang_locale_entry lang_name_table[LANG_NAME_ROWS];

// The session code page of a language (932 Japanese, 936 Chinese PRC ...),
// 0 for a language without one; -1 asks for the current session language.
int32_t lang_get_code_page(int32_t language);

#ifdef __cplusplus
}
#endif
