// Finds and cuts the instance brackets "<generic>" of the last element of a
// wide name.
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

const char16_t* last_element(const char16_t* name) {
  const char16_t* delim = pro_wcsrchr(name, u'\\');
  return delim != nullptr ? delim + 1 : name;
}

void put(char16_t* out, const char16_t* start, size_t length) {
  if (out == nullptr) return;
  memmove(out, start, length * sizeof(char16_t));
  out[length] = u'\0';
}

}  // namespace

extern "C" int32_t has_instance_part(const char16_t* name) {
  if (name == nullptr) return 0;
  const char16_t* open = pro_wcschr(last_element(name), u'<');
  return open != nullptr && pro_wcschr(open + 1, u'>') != nullptr ? 1 : 0;
}

extern "C" int32_t cut_instance_brackets(const char16_t* name, char16_t* rest, char16_t* bracketed) {
  const size_t length = name != nullptr ? pro_wcslen(name) : 0;
  // Worked on a copy, so that an output may be the name itself; the outputs
  // hold a whole name, and a longer one would not fit.
  char16_t copy[FILEUTIL_OS_PART_UNITS];
  if (name != nullptr && length <= FILEUTIL_NAME_MAX) memcpy(copy, name, (length + 1) * sizeof(char16_t));
  if (rest != nullptr) rest[0] = u'\0';
  if (bracketed != nullptr) bracketed[0] = u'\0';
  if (name == nullptr) return FILEUTIL_OK;
  if (length > FILEUTIL_NAME_MAX) return FILEUTIL_BAD_NAME;
  const char16_t* open = pro_wcschr(last_element(copy), u'<');
  if (open == nullptr) {
    put(rest, copy, length);
    return FILEUTIL_OK;
  }
  const char16_t* close = pro_wcschr(open + 1, u'>');
  if (close == nullptr) return FILEUTIL_BAD_NAME;
  // A '>' left in the rest, before the '<' or after the bracket, makes the
  // name unusable.
  if (pro_wcschr(close + 1, u'>') != nullptr) return FILEUTIL_BAD_NAME;
  for (const char16_t* p = copy; p < open; p++)
    if (*p == u'>') return FILEUTIL_BAD_NAME;
  const size_t head = static_cast<size_t>(open - copy);
  put(bracketed, open + 1, static_cast<size_t>(close - open - 1));
  if (rest != nullptr) {
    put(rest, copy, head);
    pro_wcscpy(rest + head, close + 1);
  }
  return FILEUTIL_OK;
}
