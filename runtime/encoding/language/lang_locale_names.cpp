// The locale names of the languages: the built-in rows, searched in order.
#include <stdint.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/lang_session.h"

namespace {

// Translates between locale names and language ids by scanning one constant table from the top.
// The first hit ends each scan, so row order decides which of several matching rows answers. The
// lookups change no state and can be called in any order.
struct LocaleRow {
  const char* name;
  int32_t id;
  int32_t canonical;  // 1 for the canonical name of its id
};

const LocaleRow kLocaleRows[] = {
    {"usascii", 0, 0},
    {"C", 0, 1},
    {"japanese", 1, 1},
    {"french", 2, 1},
    {"german", 3, 1},
    {"russian", 4, 1},
    {"ru", 4, 0},
    {"italian", 5, 1},
    {"spanish", 7, 1},
    {"usascii", 6, 1},
    {"korean", 8, 1},
    {"chinese_tw", 9, 0},
    {"chinese_cn", 10, 0},
    {"usascii", 11, 1},
    {"hebrew", 12, 1},
    {"greek", 13, 1},
    {"turkish", 14, 1},
    {"czech", 15, 1},
    {"polish", 16, 1},
    {"hungarian", 17, 1},
    {"slovenian", 18, 1},
    {"portuguese", 19, 1},
    {"slovak", 20, 1},
    {"cht", 9, 1},
    {"chinese-traditional", 9, 0},
    {"chs", 10, 1},
    {"chinese-simplified", 10, 0},
};

// Blanks and control characters only; bytes from 0x80 count as such.
bool is_blank_name(const char* name) {
  // An empty name never enters the loop and so counts as blank.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    if (*p > ' ' && *p < 0x80) return false;
  return true;
}

}  // namespace

// Null must be ruled out before the blank test, which reads the name. A blank name gives -2, an
// unknown one -1. Names do not round-trip: id 11 is named "usascii", which leads back to 0.
extern "C" int32_t lang_id_of_locale_name(const char* name) {
  if (name == nullptr) return -1;
  if (is_blank_name(name)) return -2;
  for (const LocaleRow& row : kLocaleRows)
    if (btk_stricmp(row.name, name) == 0) return row.id;
  return -1;
}

extern "C" const char* lang_locale_name_of_id(int32_t id) {
  for (const LocaleRow& row : kLocaleRows)
    if (row.id == id) return row.name;
  return "";
}

// Id 9 passes over "chinese_tw", whose mark is 0, and yields "cht".
extern "C" const char* lang_canonical_name_of_id(int32_t id) {
  for (const LocaleRow& row : kLocaleRows)
    if (row.id == id && row.canonical) return row.name;
  return "";
}

extern "C" int32_t lang_is_known_language(int32_t id) {
  for (const LocaleRow& row : kLocaleRows)
    if (row.id == id) return 1;
  return 0;
}
