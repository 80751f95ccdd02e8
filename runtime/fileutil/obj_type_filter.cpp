// File-name patterns of model file types for dialogs: one pattern naming
// several types, and the pattern of one type in narrow and wide text.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Appends text at *at when it fits before the buffer's last byte.
bool append(char* buffer, size_t* at, const char* text) {
  size_t n = strlen(text);
  if (*at + n >= OBJ_TYPE_PATTERN_BYTES) return false;
  memcpy(buffer + *at, text, n + 1);
  *at += n;
  return true;
}

}  // namespace

extern "C" const char* obj_type_filter_pattern(const int32_t* ids, int32_t count) {
  static char pattern[OBJ_TYPE_PATTERN_BYTES];
  pattern[0] = '\0';
  if (count < 0 || (ids == nullptr && count > 0)) return pattern;
  size_t at = 0;
  bool fits;
  if (count == 1) {
    fits = append(pattern, &at, "*.") && append(pattern, &at, obj_type_get_ext(ids[0])) && append(pattern, &at, "*");
  } else {
    fits = append(pattern, &at, "*{");
    for (int32_t i = 0; fits && i < count; i++)
      fits = (i == 0 || append(pattern, &at, ",")) && append(pattern, &at, ".") &&
             append(pattern, &at, obj_type_get_ext(ids[i]));
    fits = fits && append(pattern, &at, "}*");
  }
  // A list that does not fit is refused whole: a cut one would name fewer
  // types than asked without saying so.
  if (!fits) pattern[0] = '\0';
  return pattern;
}

extern "C" int32_t obj_type_file_filter(int32_t id, char* buffer, int32_t own_id_form) {
  if (buffer == nullptr) return 0;
  const Obj_type_info* row = obj_type_get(id);
  size_t n = strnlen(row->extension, OBJ_TYPE_EXT_MAX + 1);
  if (n == 0 || n > OBJ_TYPE_EXT_MAX) {
    buffer[0] = '\0';
    return 0;
  }
  char lower[OBJ_TYPE_QUERY_BYTES];
  pro_str_tolower(row->extension, lower);
  n = strlen(lower);
  if (own_id_form != 0 && (row->flags & OTF_OWN_EXT_TYPE) && n > 1) n--;
  buffer[0] = '*';
  buffer[1] = '.';
  memcpy(buffer + 2, lower, n);
  buffer[2 + n] = '*';
  buffer[3 + n] = '\0';
  return 1;
}

extern "C" int32_t obj_type_file_filter_w(int32_t id, char16_t* buffer, int32_t size) {
  if (buffer == nullptr || size < 1 || size > OBJ_TYPE_WIDE_BUFFER) return 0;
  char narrow[OBJ_TYPE_EXT_MAX + 4];
  char16_t wide[OBJ_TYPE_EXT_MAX + 4] = {0};
  if (obj_type_file_filter(id, narrow, 0)) {
    if (btk_str_to_wstr(wide, narrow) == nullptr) wide[0] = 0;
  } else if (id > 0) {
    // A pattern that no file name matches.
    wide[0] = u'/', wide[1] = u'|', wide[2] = u'/', wide[3] = 0;
  }
  pro_wcsncpy(buffer, wide, (size_t)size);
  buffer[size - 1] = 0;
  return 1;
}
