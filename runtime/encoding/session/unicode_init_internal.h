// The steps of the encoding start-up and what they hand each other
// (internal to runtime/encoding/session).
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Working values of one run of the start-up.
typedef struct btk_startup_work {
  const char* lang_at_start;  // "LANG" as found, a heap copy when replaced
  char* lang_copy;            // that heap copy, freed at the end
  const char* pro_lang;       // "PRO_LANG", or null
  const char* name;           // the language name, or null
  bool rejected;              // the C library refused the language name
  bool icu_known;             // the language code is one of ICU's
  int32_t record;             // the matching language record id, -1 none
  char language[64];
  char country[64];
  char posix[56];
} btk_startup_work;

// Steps 3 to 6: the language name from the environment, the C library's
// locale, the language, country and POSIX name, the record, and the
// detected record with its texts in btk_unicode_state.
void btk_startup_detect_locale(btk_startup_work* work);

// Step 8: names row 0 after the code page of the C library's locale.
void btk_startup_name_native(void);
// Step 10: decides whether the native code page counts as the legacy
// encoding and whether it is UTF-8; sets up row 0 accordingly.
void btk_startup_compatibility(const btk_startup_work* work);
// Step 15: the status report on standard output.
void btk_startup_report(const btk_startup_work* work);

// The ISO language whose English display name begins `text`, letter case
// aside, the first in ICU's order of ISO languages; null when none does.
// What asking ICU for the display name of every ISO language in turn
// gives, from a table of those names.
const char* btk_language_named_at_start(const char* text);
// Row `index` of that table: the language code with *name set to its
// display name; null past the last row.
const char* btk_language_names_row(int32_t index, const char** name);

// The record id (1-19) of a POSIX name, else of a language code; -1.
int32_t btk_lang_find_record(const char* posix, const char* language);
// The default country of a language code ("ja" -> "JP"), or null.
const char* btk_locale_default_country(const char* language);
// The C-library locale name paired with an ICU locale name, or null.
const char* btk_locale_crt_name_of_icu(const char* icu_name);

// setlocale(LC_ALL, name) of the C library. A system whose ANSI code page is
// UTF-8 gives every locale UTF-8 as its default code page, so there a name
// without a code page (and other than "C") is set as "name.utf8", falling
// back to the plain name. The C library's answer, or null when refused.
const char* btk_locale_set_all(const char* name);

#ifdef __cplusplus
}
#endif
