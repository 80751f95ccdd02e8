// pfa_open_wname_any_case: a file read under whichever letter case of its
// name and extension exists, and written under the lower-case one.
#include <string>

#include "runtime/text/btk_utf8_rtl.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/versions/any_case.h"
#include "runtime/fileaccess/versions/name_split.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/file_names.h"

namespace {

std::u16string lower(const char16_t* text) {
  std::u16string out(text);
  for (char16_t& c : out) c = static_cast<char16_t>(btk_unicode_towlower(c));
  return out;
}

// Directory, lower-cased name and extension, and version: "%ws%ws.%ws.%ws",
// without a version "%ws%ws.%ws", without an extension "%ws%ws".
std::u16string lower_case_name(const char16_t* name) {
  char16_t directory[PFA_NAME_SIZE] = {}, base[PFA_NAME_SIZE] = {}, extension[PFA_NAME_SIZE] = {},
           version[PFA_NAME_SIZE] = {};
  split_filename_w(name, directory, base, extension, version);
  std::u16string out = std::u16string(directory) + lower(base);
  if (extension[0] == 0) return out;
  out += u'.' + lower(extension);
  if (version[0] != 0) out += u'.' + std::u16string(version);
  return out;
}

}  // namespace

extern "C" pfa* pfa_open_wname_any_case(const char16_t* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  std::u16string chosen;
  if (std::string(mode).find('r') != std::string::npos) {
    char16_t found[PFA_NAME_SIZE] = {};
    if (find_file_any_case_w(name, found) == 0) return nullptr;
    chosen = found;
  } else {
    chosen = lower_case_name(name);
  }
  return pfa_open_wname(chosen.c_str(), mode, 0);
}
