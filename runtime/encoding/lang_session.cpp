// Session language and the built-in table of locale names.
#include "runtime/encoding/lang_session.h"

#include "runtime/encoding/language_table.h"

// Keeps the session language in the shared session_language_id and names languages by scanning a
// fixed table. The setter stores the id and raises g_language_set, which separates the two
// getters: one answers 0 while the flag is down, the other hands out the raw value.
static int32_t g_language_set = 0;

struct LocaleRow {
  const char* name;
  int32_t id;
  int32_t canonical;
};

// Built-in rows; a name may stand for several ids and an id may have several names.
static const LocaleRow kLocaleRows[] = {
    {"usascii", 0, 0},  {"C", 0, 1},          {"japanese", 1, 1},   {"french", 2, 1},
    {"german", 3, 1},   {"russian", 4, 1},    {"ru", 4, 0},         {"italian", 5, 1},
    {"spanish", 7, 1},  {"usascii", 6, 1},    {"korean", 8, 1},     {"chinese_tw", 9, 0},
    {"chinese_cn", 10, 0}, {"usascii", 11, 1}, {"hebrew", 12, 1},   {"greek", 13, 1},
    {"turkish", 14, 1}, {"czech", 15, 1},     {"polish", 16, 1},    {"hungarian", 17, 1},
    {"slovenian", 18, 1}, {"portuguese", 19, 1}, {"slovak", 20, 1}, {"cht", 9, 1},
    {"chinese-traditional", 9, 0}, {"chs", 10, 1}, {"chinese-simplified", 10, 0},
};

extern "C" int32_t lang_set_session_language(int32_t id) {
  int32_t previous = session_language_id;
  session_language_id = id;
  g_language_set = 1;
  return previous;
}

// The flag decides, not the value: an id written straight into session_language_id still reads as
// 0 here until the setter has run.
extern "C" int32_t lang_get_session_language(void) { return g_language_set ? session_language_id : 0; }

extern "C" int32_t lang_get_session_language_if_ready(void) { return session_language_id; }

extern "C" const char* lang_locale_name_of_id(int32_t id) {
  // Row order matters: id 0 gives "usascii", not "C".
  for (const LocaleRow& row : kLocaleRows)
    if (row.id == id) return row.name;
  return "";
}
