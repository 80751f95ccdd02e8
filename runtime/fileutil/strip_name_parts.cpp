// Cuts the version or the extension off a file name, in the file-name part
// after the last backslash.
#include <limits.h>
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

size_t length_of(const char* text) { return strlen(text); }
size_t length_of(const char16_t* text) { return pro_wcslen(text); }

// Copies name to out (when they differ) and gives the file-name part of out.
template <class Char>
Char* file_part_of_copy(const Char* name, Char* out) {
  if (out != name) memmove(out, name, (length_of(name) + 1) * sizeof(Char));
  Char* part = out;
  for (Char* p = out; *p != 0; p++)
    if (*p == '\\') part = p + 1;
  return part;
}

template <class Char>
Char* find(Char* text, Char c) {
  for (; *text != 0; text++)
    if (*text == c) return text;
  return nullptr;
}

template <class Char>
int32_t strip_extension_of(const Char* name, Char* out) {
  if (name == nullptr || out == nullptr) return 0;
  Char* part = file_part_of_copy(name, out);
  if (Char* dot = find(part, static_cast<Char>('.'))) *dot = 0;
  return 1;
}

}  // namespace

extern "C" int32_t strip_version_w(const char16_t* name, char16_t* out) {
  if (name == nullptr || out == nullptr) return 0;
  char16_t* part = file_part_of_copy(name, out);
  // The first point that is not the first unit of the part starts the
  // extension; the next one starts the version.
  if (part[0] != u'\0') {
    if (char16_t* first = find(part + 1, u'.'))
      if (char16_t* second = find(first + 1, u'.')) *second = u'\0';
  }
  return 1;
}

extern "C" int32_t strip_extension(const char* name, char* out) { return strip_extension_of(name, out); }

extern "C" int32_t strip_extension_w(const char16_t* name, char16_t* out) { return strip_extension_of(name, out); }

extern "C" int32_t strip_version_number(const char* name, char* out) {
  if (name == nullptr || out == nullptr) return 0;
  char* part = file_part_of_copy(name, out);
  const size_t length = strlen(out);
  if (length == 0) return 0;
  if (out[length - 1] == '\\') {
    out[length - 1] = '\0';
    return 0;
  }
  char* dot = strrchr(part, '.');
  if (dot == nullptr) return 0;
  int64_t number = 0;
  for (const char* p = dot + 1; *p != '\0'; p++) {
    if (*p < '0' || *p > '9') return 0;
    // Held at the largest int: the text is cut all the same.
    if (number <= INT32_MAX) number = number * 10 + (*p - '0');
  }
  *dot = '\0';
  return number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
}
