// Extra locale names from the locale resource file ("pro_i18n.res"): the
// rows "LANGUAGE locale-name" of its "{WINDOWS}" part under "[LOCALE]".
// The file is read through the file access layer, which sits above this
// one, by way of the base's service table.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/session/lang_locale_internal.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

static_assert(sizeof(lang_locale_entry) == 72, "locale rows are 72 bytes");

namespace {

constexpr int32_t kLineBytes = 260;

enum class Section { kBeforeLocale, kBeforeWindows, kRows, kDone };

// The id of a language name as the file writes it (exact case), or -1.
int32_t language_of_name(const char* name) {
  for (const lang_locale_entry& row : lang_name_table)
    if (strcmp(row.name, name) == 0) return row.id;
  return -1;
}

// The next token of spaces and tabs, terminated in place; null at the end.
char* next_token(char** cursor) {
  char* p = *cursor;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return nullptr;
  char* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  if (*p != '\0') *p++ = '\0';
  *cursor = p;
  return start;
}

// One row line: appends {locale name, id, 0}. False when the table could
// not grow (the reading stops).
bool add_row(char* line, const char* path) {
  char* end = strchr(line, '\n');
  if (end != nullptr) *end = '\0';
  char* cursor = line;
  const char* language = next_token(&cursor);
  const char* locale = language != nullptr ? next_token(&cursor) : nullptr;
  if (locale == nullptr) return true;
  const int32_t id = language_of_name(language);
  if (id < 0) {
    tk_console_printf("Unrecognized language \"%s\" in %s.\n", language, path);
    return true;
  }
  lang_locale_entry row{};
  // A longer name is cut to what the field holds with its terminator.
  strncpy(row.name, locale, sizeof row.name - 1);
  row.id = id;
  row.flag = 0;
  return xar_append_inline(&lang_locale_table, 1, &row) != nullptr;
}

// Moves the reading on by one line.
Section take_line(Section section, char* line, const char* path) {
  if (line[0] == '!') return section;
  switch (section) {
    case Section::kBeforeLocale: {
      const char* open = strchr(line, '[');
      return open != nullptr && strncmp(open, "[LOCALE]", 8) == 0 ? Section::kBeforeWindows : section;
    }
    case Section::kBeforeWindows: {
      if (strpbrk(line, "[]") != nullptr) return Section::kDone;
      const char* brace = strchr(line, '{');
      return brace != nullptr && strncmp(brace, "{WINDOWS}", 9) == 0 ? Section::kRows : section;
    }
    case Section::kRows:
      if (strpbrk(line, "[]{}") != nullptr) return Section::kDone;
      return add_row(line, path) ? section : Section::kDone;
    case Section::kDone: break;
  }
  return Section::kDone;
}

// The file by its name, else, for a plain name, under "PRO_DIRECTORY"\text\.
// Null when none opened; *searched tells whether a place was tried.
pfa* open_file(const char* path, bool* searched) {
  *searched = true;
  pfa* file = tk_pfa_open_name(path, "r", 0);
  if (file != nullptr || strchr(path, '/') != nullptr || strchr(path, '\\') != nullptr) return file;
  const char* dir = btk_getenv("PRO_DIRECTORY");
  if (dir == nullptr) {
    *searched = false;
    return nullptr;
  }
  const size_t length = strlen(dir) + strlen(path) + sizeof "\\text\\";
  if (length > UINT32_MAX) return nullptr;
  char* name = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(length)));
  if (name == nullptr) return nullptr;
  snprintf(name, length, "%s%c%s%c%s", dir, '\\', "text", '\\', path);
  file = tk_pfa_open_name(name, "r", 0);
  memmgr_freemem(name);
  return file;
}

}  // namespace

extern "C" int32_t langLoadExtTbl(const char* path, int32_t append) {
  if (path == nullptr) return 100;
  bool searched = false;
  pfa* file = open_file(path, &searched);
  if (file == nullptr) {
    if (!searched) return -1;
    tk_console_printf("\nlangLoadExtTbl: File \"%s\" could not be opened.\n", path);
    return -1;
  }
  if (lang_locale_table == nullptr) lang_locale_init();
  if (lang_locale_table == nullptr) {
    tk_pfa_dispose(&file);
    return -1;
  }
  if (append == 0) {
    xar_resize(&lang_locale_table, 0);
    lang_locale_count = 0;
  }
  // One byte more than a read takes, so that a full line is terminated too.
  char line[kLineBytes + 1];
  Section section = Section::kBeforeLocale;
  while (section != Section::kDone) {
    int32_t count = 0;
    const int32_t status = tk_pfa_read_line(file, kLineBytes + 1, &count, line);
    if (status == 1 || count <= 0) break;
    line[count] = '\0';
    section = take_line(section, line, path);
  }
  lang_locale_count = xar_count(&lang_locale_table);
  tk_pfa_dispose(&file);
  return 0;
}
