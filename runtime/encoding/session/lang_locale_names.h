// The table of locale names of the languages: lookups by name and by id,
// and the table's building from the built-in rows and the locale resource
// file.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// -1 for null; -2 for a name of blanks and control characters only (bytes
// from 0x80 count as such, the empty name too); else the id of the first
// locale name equal to it without regard to letter case, or -1.
int32_t lang_id_of_locale_name(const char* name);
// The canonical locale name of the id ("C" for 0, "usascii" for 6 and 11,
// "cht" for 9, "chs" for 10), or "".
const char* lang_canonical_name_of_id(int32_t id);
// The first locale name of the id, or "".
const char* lang_locale_name_of_id(int32_t id);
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

#ifdef __cplusplus
}
#endif
