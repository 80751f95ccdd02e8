// Whether a name holds a character that only the full name parser handles,
// and whether it holds a character no file name may hold.
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

// '.', '/' and '\\' appear more than once; building the lookup from
// every entry marks them all the same.
extern "C" const char16_t special_name_chars[FILEUTIL_SPECIAL_CHAR_COUNT] = {
    u'.', u'@',  u'.', u'.', u';', u'/', u'[', u']', u'\\', u'/', u'/',
    u'.', u'\\', u'$', u'<', u'>', u'~', u'!', u'(', u')',  u':'};

namespace {

// Built once, on first use; -1 marks it as not built yet. The largest
// entry is '~' (126), so 127 bytes cover every code the table can answer.
int32_t lookup_size = -1;
unsigned char lookup[127];

void build_lookup() {
  char16_t largest = 0;
  for (char16_t c : special_name_chars)
    if (c > largest) largest = c;
  memset(lookup, 0, sizeof lookup);
  for (char16_t c : special_name_chars) lookup[c] = 1;
  lookup_size = static_cast<int32_t>(largest) + 1;
}

}  // namespace

extern "C" int32_t is_special_name_char(char16_t unit) {
  if (lookup_size < 0) build_lookup();
  return unit < lookup_size && lookup[unit] != 0 ? 1 : 0;
}

extern "C" int32_t name_has_special_chars(const char16_t* name) {
  if (name == nullptr) return 0;
  for (; *name != u'\0'; name++)
    if (is_special_name_char(*name)) return 1;
  return 0;
}

extern "C" int32_t has_forbidden_filename_chars(const char* name) {
  if (name == nullptr) return 0;
  static const char forbidden[] = "\\/:*?\"<>|";
  for (; *name != '\0'; name++)
    if (strchr(forbidden, *name) != nullptr) return 1;
  return 0;
}
