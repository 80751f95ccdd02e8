// The Windows locales the emulation knows, with their language ids and ANSI
// code pages.
#include <string.h>
#include <strings.h>

#include "emu/win32/text/codepage_locale.h"

namespace {

// Looks up a fixed table of locales by Windows language id, by Windows-style name or by POSIX
// name. Each lookup scans the table from the top, tries a full match first and, for a language
// alone, settles for the first row of that language. Row order therefore decides the defaults:
// United States for English, Portugal for Portuguese, Taiwan for a bare Chinese id. Results point
// into this constant table, so callers must not free them; null means no match.
const emu_locale_row kRows[] = {
    {{"english", "american", "english-us"}, "English", "United States", "en_US", 0x0409, 1252},
    {{"english-uk", "english-gb", nullptr}, "English", "United Kingdom", "en_GB", 0x0809, 1252},
    {{"australian", "english-aus", nullptr}, "English", "Australia", "en_AU", 0x0C09, 1252},
    {{"canadian", "english-can", nullptr}, "English", "Canada", "en_CA", 0x1009, 1252},
    {{"english-nz", nullptr, nullptr}, "English", "New Zealand", "en_NZ", 0x1409, 1252},
    {{"japanese", "jpn", nullptr}, "Japanese", "Japan", "ja_JP", 0x0411, 932},
    {{"french", "fra", nullptr}, "French", "France", "fr_FR", 0x040C, 1252},
    {{"french-belgian", "frb", nullptr}, "French", "Belgium", "fr_BE", 0x080C, 1252},
    {{"french-canadian", "frc", nullptr}, "French", "Canada", "fr_CA", 0x0C0C, 1252},
    {{"french-swiss", "frs", nullptr}, "French", "Switzerland", "fr_CH", 0x100C, 1252},
    {{"german", "deu", nullptr}, "German", "Germany", "de_DE", 0x0407, 1252},
    {{"german-austrian", "dea", nullptr}, "German", "Austria", "de_AT", 0x0C07, 1252},
    {{"german-swiss", "swiss", "des"}, "German", "Switzerland", "de_CH", 0x0807, 1252},
    {{"russian", "rus", nullptr}, "Russian", "Russia", "ru_RU", 0x0419, 1251},
    {{"italian", "ita", nullptr}, "Italian", "Italy", "it_IT", 0x0410, 1252},
    {{"italian-swiss", "its", nullptr}, "Italian", "Switzerland", "it_CH", 0x0810, 1252},
    {{"spanish", "esn", nullptr}, "Spanish", "Spain", "es_ES", 0x0C0A, 1252},
    {{"spanish-mexican", "esm", nullptr}, "Spanish", "Mexico", "es_MX", 0x080A, 1252},
    {{"korean", "kor", nullptr}, "Korean", "Korea", "ko_KR", 0x0412, 949},
    {{"cht", "chinese-traditional", nullptr}, "Chinese", "Taiwan", "zh_TW", 0x0404, 950},
    {{"chs", "chinese-simplified", "chinese"}, "Chinese", "People's Republic of China", "zh_CN", 0x0804, 936},
    {{"hebrew", "heb", nullptr}, "Hebrew", "Israel", "he_IL", 0x040D, 1255},
    {{"greek", "ell", nullptr}, "Greek", "Greece", "el_GR", 0x0408, 1253},
    {{"turkish", "trk", nullptr}, "Turkish", "Turkey", "tr_TR", 0x041F, 1254},
    {{"czech", "csy", nullptr}, "Czech", "Czech Republic", "cs_CZ", 0x0405, 1250},
    {{"polish", "plk", nullptr}, "Polish", "Poland", "pl_PL", 0x0415, 1250},
    {{"hungarian", "hun", nullptr}, "Hungarian", "Hungary", "hu_HU", 0x040E, 1250},
    {{"slovenian", "slv", nullptr}, "Slovenian", "Slovenia", "sl_SI", 0x0424, 1250},
    {{"slovak", "sky", nullptr}, "Slovak", "Slovakia", "sk_SK", 0x041B, 1250},
    {{"portuguese", "ptg", nullptr}, "Portuguese", "Portugal", "pt_PT", 0x0816, 1252},
    {{"portuguese-brazilian", "ptb", nullptr}, "Portuguese", "Brazil", "pt_BR", 0x0416, 1252},
    {{"danish", "dan", nullptr}, "Danish", "Denmark", "da_DK", 0x0406, 1252},
    {{"dutch", "nld", nullptr}, "Dutch", "Netherlands", "nl_NL", 0x0413, 1252},
    {{"belgian", "dutch-belgian", "nlb"}, "Dutch", "Belgium", "nl_BE", 0x0813, 1252},
    {{"finnish", "fin", nullptr}, "Finnish", "Finland", "fi_FI", 0x040B, 1252},
    {{"icelandic", "isl", nullptr}, "Icelandic", "Iceland", "is_IS", 0x040F, 1252},
    {{"swedish", "sve", nullptr}, "Swedish", "Sweden", "sv_SE", 0x041D, 1252},
};

// The name need not end in a null: its length is compared first, so "english" does not match
// "english-uk", and only then are the letters compared, ignoring case. Null entries, which pad the
// alias lists, match nothing.
bool same_text(const char* known, const char* name, size_t length) {
  return known != nullptr && strlen(known) == length && strncasecmp(known, name, length) == 0;
}

}  // namespace

// For example, 0x1407 is in no row; its low ten bits are 0x007, the same as those of 0x0407, so
// the row for Germany is returned. An id with its own row, such as 0x0C07, is found by the first
// loop.
extern "C" const emu_locale_row* emu_locale_by_langid(LANGID langid) {
  for (const emu_locale_row& row : kRows)
    if (row.langid == langid) return &row;
  // The primary language alone (the low ten bits) picks its first row.
  for (const emu_locale_row& row : kRows)
    if ((row.langid & 0x3FF) == (langid & 0x3FF)) return &row;
  return nullptr;
}

// The first underscore decides the form: without one the name is an alias such as "deu" or a
// language name; with one it is Language_Country, and both parts must match, with no fallback to
// the language.
extern "C" const emu_locale_row* emu_locale_by_name(const char* name, size_t length) {
  const char* underscore = static_cast<const char*>(memchr(name, '_', length));
  for (const emu_locale_row& row : kRows) {
    if (underscore == nullptr) {
      // "chinese" is an alias in the China row, so it gives that row although the Taiwan row
      // stands earlier.
      for (const char* alias : row.names)
        if (same_text(alias, name, length)) return &row;
      continue;
    }
    // "German_Austria" (14 characters) splits into 6 and 14 - 6 - 1 = 7. A suffix such as .1252
    // would count as part of the country and match nothing.
    const size_t language_length = static_cast<size_t>(underscore - name);
    if (same_text(row.language, name, language_length) &&
        same_text(row.country, underscore + 1, length - language_length - 1))
      return &row;
  }
  // A language display name alone picks the language's first row.
  if (underscore == nullptr)
    for (const emu_locale_row& row : kRows)
      if (same_text(row.language, name, length)) return &row;
  return nullptr;
}

extern "C" const emu_locale_row* emu_locale_by_posix(const char* name, size_t length) {
  for (const emu_locale_row& row : kRows)
    if (same_text(row.posix, name, length)) return &row;
  // Only a bare two-letter code falls back: "de" gives de_DE and "zh" gives zh_TW, the first of
  // their rows, while "de_LU" gives null.
  if (length == 2)
    for (const emu_locale_row& row : kRows)
      if (strncmp(row.posix, name, 2) == 0) return &row;
  return nullptr;
}
