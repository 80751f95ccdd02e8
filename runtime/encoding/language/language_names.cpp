// The language names of the locale resource file and the session code page
// of each language.
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"

// Pairs upper-case language names with session ids and gives the code page for an id. The two
// parts are independent: the code page comes from a switch on the id, not from the table.
const lang_locale_entry lang_name_table[LANG_NAME_ROWS] = {
    {"ENGLISH", 0, 0},          {"C", 0, 0},       {"JAPANESE", 1, 0},   {"FRENCH", 2, 0},
    {"GERMAN", 3, 0},           {"RUSSIAN", 4, 0}, {"ITALIAN", 5, 0},    {"SPANISH", 7, 0},
    {"GENERIC_LANG", 6, 0},     {"KOREAN", 8, 0},  {"CHINESE_TW", 9, 0}, {"CHINESE_CN", 10, 0},
    {"GENERIC_LANG_SB", 11, 0}, {"HEBREW", 12, 0}, {"GREEK", 13, 0},     {"TURKISH", 14, 0},
    {"CZECH", 15, 0},           {"POLISH", 16, 0}, {"HUNGARIAN", 17, 0}, {"SLOVENIAN", 18, 0},
    {"PORTUGUESE", 19, 0},      {"SLOVAK", 20, 0},
};

extern "C" int32_t lang_get_code_page(int32_t language) {
  // This read may run the language start-up. If the language is still -1 afterwards, the switch
  // falls through to 0.
  if (language == -1) language = lang_get_session_language();
  switch (language) {
    case 1: return 932;
    case 4: return 1251;
    case 8: return 949;
    case 9: return 950;
    case 10: return 936;
    case 12: return 28598;
    case 13: return 1253;
    case 14: return 1254;
    case 15:
    case 16:
    case 17:
    case 18:
    case 20: return 1250;
    // Also reached by valid ids such as 2 (French), so 0 does not mean an unknown language.
    default: return 0;
  }
}
