// The table of locale names: the built-in rows, then the names the locale
// resource file adds, made on the first lookup and kept for the process.
#include <stdint.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/session/lang_locale_internal.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

const lang_locale_entry kBuiltInRows[] = {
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
constexpr int32_t kBuiltInCount = sizeof kBuiltInRows / sizeof kBuiltInRows[0];

// Blanks and control characters only; bytes from 0x80 count as such.
bool is_blank_name(const char* name) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    if (*p > ' ' && *p < 0x80) return false;
  return true;
}

// The rows to search. Until the table exists the first lookup builds it;
// when it could not be made the built-in rows still answer.
const lang_locale_entry* rows(int32_t* count) {
  if (lang_locale_table == nullptr) lang_locale_init();
  if (lang_locale_table == nullptr) {
    *count = kBuiltInCount;
    return kBuiltInRows;
  }
  *count = lang_locale_count;
  return lang_locale_table;
}

}  // namespace

lang_locale_entry* lang_locale_table = nullptr;
int32_t lang_locale_count = 0;

extern "C" void lang_locale_init(void) {
  if (lang_locale_table != nullptr) {
    tk_console_printf("lang_locale_init: The locale table is already initialized!\n");
    return;
  }
  void* made = xar_alloc_global(0, sizeof(lang_locale_entry), 8);
  if (made == nullptr) {
    dbg_order_debug_msg("lang_locale_init:", "Mem alloc failed for locale_table!");
    return;
  }
  lang_locale_table = static_cast<lang_locale_entry*>(made);
  for (const lang_locale_entry& row : kBuiltInRows)
    if (xar_append_inline(&lang_locale_table, 1, &row) == nullptr) break;
  // Lookups made while the resource file is read (its name's conversion
  // reads the session language) see the built-in rows and start no second
  // build.
  lang_locale_count = xar_count(&lang_locale_table);
  langLoadExtTbl("pro_i18n.res", 1);
  lang_locale_count = xar_count(&lang_locale_table);
}

extern "C" void lang_locale_release(void) {
  xar_free(&lang_locale_table);
  lang_locale_count = 0;
}

extern "C" int32_t lang_id_of_locale_name(const char* name) {
  if (name == nullptr) return -1;
  if (is_blank_name(name)) return -2;
  int32_t count = 0;
  const lang_locale_entry* row = rows(&count);
  for (int32_t i = 0; i < count; ++i)
    if (btk_stricmp(row[i].name, name) == 0) return row[i].id;
  return -1;
}

extern "C" const char* lang_locale_name_of_id(int32_t id) {
  int32_t count = 0;
  const lang_locale_entry* row = rows(&count);
  for (int32_t i = 0; i < count; ++i)
    if (row[i].id == id) return row[i].name;
  return "";
}

extern "C" const char* lang_canonical_name_of_id(int32_t id) {
  int32_t count = 0;
  const lang_locale_entry* row = rows(&count);
  for (int32_t i = 0; i < count; ++i)
    if (row[i].id == id && row[i].flag == 1) return row[i].name;
  return "";
}

extern "C" int32_t lang_is_known_language(int32_t id) {
  int32_t count = 0;
  const lang_locale_entry* row = rows(&count);
  for (int32_t i = 0; i < count; ++i)
    if (row[i].id == id) return 1;
  return 0;
}
