// Checks of names against the allowed characters, the process-wide extra
// name characters, and the string mode int.
#include <ctype.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

// The extra name characters (a heap string of any length, null when
// empty) and their switch; process-wide and unguarded.
char16_t* g_extra = nullptr;
int32_t g_extra_on = 0;
int32_t g_str_mode = 0;

// The file system's name characters: ASCII letters, digits, '_' and '-'.
// The file access layer above answers through the services table; this
// local test stands in before the table is installed.
bool file_name_char(char16_t c) {
  const tk_base_services* services = tk_base_services_get();
  if (services != nullptr && services->is_name_char != nullptr) return services->is_name_char(c) != 0;
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

int32_t replace_extra(const char16_t* chars) {
  char16_t* copy = nullptr;
  if (chars != nullptr && chars[0] != 0) {
    copy = pro_wcsdup(chars);
    if (copy == nullptr) return 0;
  }
  memmgr_freemem(g_extra);
  g_extra = copy;
  return 1;
}

}  // namespace

extern "C" int32_t pro_is_name_char(int32_t byte) {
  const unsigned char c = (unsigned char)byte;
  return isalnum(c) || c == '_' || c == '-' ? 1 : 0;
}

extern "C" int32_t pro_name_is_extra_char(char16_t unit) {
  return unit != 0 && g_extra != nullptr && pro_wcschr(g_extra, unit) != nullptr ? 1 : 0;
}

extern "C" int32_t pro_wname_valid_length(const char16_t* name) {
  if (name == nullptr || name[0] == 0 || name[0] == u'-') return 0;
  const bool suffix_rule = g_extra_on && !pro_name_is_extra_char(u'<');
  bool open = false;
  size_t i = 0;
  for (; name[i] != 0; ++i) {
    const char16_t c = name[i];
    if (suffix_rule && !open && i > 0 && c == u'<') {
      open = true;
      continue;
    }
    if (open && c == u'>') {
      if (name[i + 1] != 0) break;  // a suffix must end the name
      open = false;
      continue;
    }
    if (!file_name_char(c) && !pro_name_is_extra_char(c)) break;
  }
  return (int32_t)(open ? i - 1 : i);
}

extern "C" int32_t pro_wname_has_bad_char(const char16_t* name) {
  if (name == nullptr) return 0;
  return name[pro_wname_valid_length(name)] != 0 ? 1 : 0;
}

extern "C" int32_t pro_name_has_bad_char(const char* name) {
  if (name == nullptr) return 0;
  // Bytes that do not convert count as bad characters.
  pro_text::WideOfNarrow wide(name);
  return wide.get() == nullptr || !wide.converted() ? 1 : pro_wname_has_bad_char(wide.get());
}

namespace {

bool plain_name_unit(char16_t c) {
  return btk_iswalpha(c) || btk_iswdigit(c) || !btk_iswascii(c) || c == u'_' || c == u'-';
}

}  // namespace

extern "C" int32_t pro_wcs_has_non_name_char(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return 0;
  if (name[0] == u'-') return 1;
  for (const char16_t* p = name; *p != 0; ++p)
    if (!plain_name_unit(*p)) return 1;
  return 0;
}

extern "C" int32_t pro_wcs_has_non_name_char_dotted(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return 0;
  if (name[0] == u'-') return 1;
  for (const char16_t* p = name + 1; *p != 0; ++p)
    if (!plain_name_unit(*p) && *p != u'"' && *p != u'.') return 1;
  return 0;
}

extern "C" int32_t pro_name_allow_wildcards(void) {
  const int32_t previous = g_extra_on;
  if (replace_extra(u"*?$")) g_extra_on = 1;
  return previous;
}

extern "C" int32_t pro_name_extra_chars_set(const char16_t* chars, char16_t* previous, int32_t previous_size) {
  const int32_t was_on = g_extra_on;
  if (previous != nullptr && previous_size > 0) {
    previous[0] = 0;
    if (g_extra != nullptr) pro_wcsncat(previous, g_extra, (size_t)previous_size - 1);
  }
  if (replace_extra(chars)) g_extra_on = 1;
  return was_on;
}

extern "C" void pro_name_extra_chars_clear(void) {
  replace_extra(nullptr);
  g_extra_on = 0;
}

extern "C" int32_t pro_str_mode_set(int32_t mode) {
  const int32_t previous = g_str_mode;
  g_str_mode = mode;
  return previous;
}

extern "C" int32_t pro_str_mode_get(void) { return g_str_mode; }
