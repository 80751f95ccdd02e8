// Small name utilities of versioned file names: splitting into directory,
// name and extension, the second point, and the lower-case file-name part.
#include <string.h>

#include <initializer_list>
#include <string>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Copies the characters from start up to end and adds a terminator, so out needs room for end -
// start + 1 of them; a null out is skipped.
void put(char16_t* out, const char16_t* start, const char16_t* end) {
  if (out == nullptr) return;
  const size_t length = static_cast<size_t>(end - start);
  memmove(out, start, length * sizeof(char16_t));
  out[length] = u'\0';
}

}  // namespace

extern "C" int32_t split_dir_name_ext_w(const char16_t* path, char16_t* directory, char16_t* name,
                                        char16_t* extension) {
  if (path == nullptr) {
    for (char16_t* out : {directory, name, extension})
      if (out != nullptr) out[0] = u'\0';
    return 0;
  }
  // Worked on a copy, so that an output may be the path itself.
  const std::u16string copy_text(path);
  const char16_t* copy = copy_text.c_str();
  const char16_t* end = copy + copy_text.size();
  const char16_t* delim = pro_wcsrchr(copy, u'\\');
  const char16_t* rest = delim != nullptr ? delim + 1 : copy;
  // The search starts after the first character, so a leading point stays in the name: ".cfg" has
  // no extension, while "a.b.c" splits into "a" and ".b.c". The test for an empty rest keeps rest
  // + 1 from passing the terminator.
  const char16_t* dot = rest[0] != u'\0' ? pro_wcschr(rest + 1, u'.') : nullptr;
  if (dot == nullptr) dot = end;
  put(directory, copy, rest);
  put(name, rest, dot);
  put(extension, dot, end);
  return 0;
}

// For "a.1.txt" the result points at ".txt" inside name; with fewer than two points it is null.
extern "C" char16_t* find_second_point_w(const char16_t* name) {
  if (name == nullptr) return nullptr;
  const char16_t* first = pro_wcschr(name, u'.');
  return first != nullptr ? pro_wcschr(first + 1, u'.') : nullptr;
}

extern "C" int32_t lowercase_file_part_w(const char16_t* name, char16_t* out) {
  if (name == nullptr || out == nullptr) return 0;
  if (out != name) memmove(out, name, (pro_wcslen(name) + 1) * sizeof(char16_t));
  char16_t* part = out;
  // Either slash moves part on, so directories keep their case; split_dir_name_ext_w divides at a
  // backslash only.
  for (char16_t* p = out; *p != u'\0'; p++)
    if (*p == u'\\' || *p == u'/') part = p + 1;
  btk_lang_wcs_tolower(part, part);
  return 1;
}
