// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i37-names.h"

#include <string.h>

#include "runtime/text/pro_wstring.h"

extern "C" int32_t pfafs_is_version_number(const char16_t* text) {
  if (*text == u'+' || *text == u'-') text++;
  for (; *text != u'\0'; text++)
    if (*text < u'0' || *text > u'9') return 0;
  return 1;
}

extern "C" int32_t pfafs_strip_version(const char* path, char* out) {
  if (out != path) strcpy(out, path);
  char* name = strrchr(out, '\\');
  name = name != nullptr ? name + 1 : out;
  char* first = strchr(name + (name[0] == '.' ? 1 : 0), '.');
  if (first != nullptr) {
    char* second = strchr(first + 1, '.');
    if (second != nullptr) *second = '\0';
  }
  return 1;
}

// Location up to the last '\', '/' or ':'; base name up to the first '.' (a
// leading one not counted); extension up to the next '.' or ';'; version
// the number after it. A name ending in a delimiter is a directory.
extern "C" int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* loc_type, char16_t* base,
                                   char16_t* extension, int32_t* version) {
  if (location != nullptr) location[0] = u'\0';
  if (base != nullptr) base[0] = u'\0';
  if (extension != nullptr) extension[0] = u'\0';
  if (version != nullptr) *version = 0;
  if (loc_type != nullptr) *loc_type = 1;
  if (name == nullptr || pro_wcslen(name) >= 260) return 9;
  const char16_t* rest = name;
  for (const char16_t* p = name; *p != u'\0'; p++)
    if (*p == u'\\' || *p == u'/' || *p == u':') rest = p + 1;
  if (location != nullptr) {
    memcpy(location, name, static_cast<size_t>(rest - name) * sizeof(char16_t));
    location[rest - name] = u'\0';
  }
  const char16_t* dot = rest[0] == u'.' ? pro_wcschr(rest + 1, u'.') : pro_wcschr(rest, u'.');
  const char16_t* end = dot != nullptr ? dot : rest + pro_wcslen(rest);
  if (base != nullptr) {
    memcpy(base, rest, static_cast<size_t>(end - rest) * sizeof(char16_t));
    base[end - rest] = u'\0';
  }
  if (dot == nullptr) return 0;
  const char16_t* ext_end = pro_wcs_find_either(dot + 1, u'.', u';');
  const char16_t* mark = *ext_end != u'\0' ? ext_end : nullptr;
  if (extension != nullptr) {
    memcpy(extension, dot + 1, static_cast<size_t>(ext_end - dot - 1) * sizeof(char16_t));
    extension[ext_end - dot - 1] = u'\0';
  }
  if (mark != nullptr && version != nullptr) *version = pro_wcs_atoi(mark + 1);
  return 0;
}
