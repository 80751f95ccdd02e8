// Composes a wide file path from directory, name, extension and version,
// the directory normalised by the file access layer.
#include <stdio.h>
#include <string.h>

#include <string>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/files/name_parse.h"

namespace {

size_t length_of(const char16_t* text) { return text != nullptr ? pro_wcslen(text) : 0; }

// The location text the file access layer forms for a directory of the
// given location type, widened; false when it cannot be had.
bool normalised_directory(const char16_t* directory, int32_t loc_type, std::u16string* out) {
  char narrow[FILEUTIL_NAME_MAX + 2];
  if (pro_wcs_to_mbs_buf(directory, narrow, FILEUTIL_NAME_MAX + 1) != PRO_WCS_BUF_DONE) return false;
  // The text names a directory: with its delimiter the location's claim
  // keeps its last element instead of taking it for a file name.
  strcat(narrow, "\\");
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != 0 || h == nullptr) return false;
  char location[FILEUTIL_NAME_MAX + 1] = "";
  const bool ok = pfa_set_location(h, narrow, loc_type) == 0 && pfa_get_location_string(h, location, nullptr) == 0;
  pfa_free_pro_file(&h);
  if (!ok) return false;
  char16_t wide[FILEUTIL_NAME_MAX + 1];
  if (pro_str_to_wstr(wide, location) == nullptr) return false;
  *out = wide;
  return true;
}

}  // namespace

extern "C" int32_t compose_file_path(const char16_t* directory, int32_t loc_type, const char16_t* name,
                                     const char16_t* extension, int32_t version, char16_t* out) {
  if (out == nullptr) return 0;
  // Summed before anything is written; an extension counts with its point
  // even when it is empty.
  const size_t rest = length_of(name) + (extension != nullptr ? length_of(extension) + 1 : 0);
  const size_t dir_length = length_of(directory);
  if (dir_length + rest >= FILEUTIL_NAME_MAX) return 0;
  std::u16string result;
  if (dir_length > 0) {
    const char16_t last = directory[dir_length - 1];
    if (last == u'\\' || last == u'/') {
      result = directory;
    } else if (!normalised_directory(directory, loc_type, &result) || result.size() + rest >= FILEUTIL_NAME_MAX) {
      out[0] = u'\0';
      return 0;
    }
  }
  // The parts are read into the result before the output is written, so
  // the name may be the output itself.
  if (name != nullptr) result += name;
  if (extension != nullptr && extension[0] != u'\0') {
    result += u'.';
    result += extension;
  }
  if (version != 0) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, ".%d", version);
    if (result.size() + strlen(suffix) < FILEUTIL_NAME_MAX) result.append(suffix, suffix + strlen(suffix));
  }
  memcpy(out, result.c_str(), (result.size() + 1) * sizeof(char16_t));
  return 1;
}

extern "C" int32_t compose_file_path_no_ext(const char16_t* directory, int32_t loc_type, const char16_t* name,
                                            int32_t version, char16_t* out) {
  return compose_file_path(directory, loc_type, name, nullptr, version, out);
}
