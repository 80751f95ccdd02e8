// Splits a wide name at its last '.' into the name and the extension.
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

void put(char16_t* out, const char16_t* start, size_t length) {
  if (out == nullptr) return;
  memmove(out, start, length * sizeof(char16_t));
  out[length] = u'\0';
}

}  // namespace

extern "C" int32_t split_name_ext_w(const char16_t* name, char16_t* base, char16_t* extension) {
  if (name == nullptr) {
    if (base != nullptr) base[0] = u'\0';
    if (extension != nullptr) extension[0] = u'\0';
    return FILEUTIL_NULL_ARGUMENT;
  }
  // No copy of the name: any length works, and each output needs room for
  // the name given. A leading dot starts the extension like any other.
  const size_t length = pro_wcslen(name);
  const char16_t* dot = pro_wcsrchr(name, u'.');
  const size_t base_length = dot != nullptr ? static_cast<size_t>(dot - name) : length;
  const char16_t* ext_start = dot != nullptr ? dot + 1 : name + length;
  const size_t ext_length = static_cast<size_t>(name + length - ext_start);
  // An output may be the name itself: the other one is written first, while
  // the name is still whole.
  if (base == name) {
    put(extension, ext_start, ext_length);
    put(base, name, base_length);
  } else {
    put(base, name, base_length);
    put(extension, ext_start, ext_length);
  }
  return FILEUTIL_OK;
}
