// Composes a full wide path with a host (an administrative share) or a
// drive, and the path of a generic model's file.
#include <stdio.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/crt/crt_io.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

size_t length_of(const char16_t* text) { return text != nullptr ? pro_wcslen(text) : 0; }
bool empty(const char16_t* text) { return text == nullptr || text[0] == u'\0'; }

// The narrow text of a directory of the C runtime without its drive and
// colon; false when it is shorter than that or does not widen.
bool without_drive(const char* full, std::u16string* out) {
  if (strlen(full) < 2) return false;
  char16_t wide[FILEUTIL_NAME_MAX + 1];
  if (pro_str_to_wstr(wide, full + 2) == nullptr) return false;
  *out = wide;
  return true;
}

}  // namespace

extern "C" int32_t pro_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* directory,
                                          const char16_t* name, int32_t version, char16_t* out) {
  if (host == nullptr && device == nullptr) return compose_file_path_no_ext(directory, -1, name, version, out);
  if (out == nullptr) return 0;
  dbg_order_debug_msg("pro_cat_full_path_name", "called with non-NULL device or host");
  if (length_of(host) + length_of(device) + length_of(directory) + length_of(name) >= FILEUTIL_NAME_MAX) return 0;
  std::u16string result;
  if (empty(host) && empty(device) && empty(directory)) {
    if (name != nullptr) result = name;
  } else {
    std::u16string drive;
    if (!empty(device))
      drive = device;
    else
      drive = static_cast<char16_t>(_getdrive() + 96);
    std::u16string dir;
    char full[FILEUTIL_NAME_MAX + 1];
    if (empty(directory)) {
      if (btk_getcwd(full, sizeof full) == nullptr || !without_drive(full, &dir)) return 0;
    } else if (directory[0] == u'\\') {
      dir = directory;
    } else {
      char narrow[FILEUTIL_NAME_MAX + 1];
      if (pro_wcs_to_mbs_buf(directory, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
      if (btk_fullpath(full, narrow, sizeof full) == nullptr || !without_drive(full, &dir)) return 0;
      if (empty(device)) drive = static_cast<char16_t>(static_cast<unsigned char>(full[0]));
    }
    const bool delimited = !dir.empty() && dir.back() == u'\\';
    if (!empty(host))
      result = u"\\\\" + std::u16string(host) + u"\\" + drive + u"$";
    else
      result = drive + u":";
    result += dir;
    if (!delimited) result += u'\\';
    if (name != nullptr) result += name;
  }
  if (version != 0) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, ".%d", version);
    if (result.size() + strlen(suffix) < FILEUTIL_NAME_MAX) result.append(suffix, suffix + strlen(suffix));
  }
  // A current or full directory put in place of the caller's is not in the
  // sum above: a result beyond the caller's buffer is refused.
  if (result.size() >= FILEUTIL_FULL_PATH_UNITS) return 0;
  memcpy(out, result.c_str(), (result.size() + 1) * sizeof(char16_t));
  return 1;
}

extern "C" int32_t pro_cat_full_path_name_ext(const char16_t* host, const char16_t* device, const char16_t* directory,
                                              const char16_t* name, const char16_t* extension, int32_t version,
                                              char16_t* out) {
  if (host == nullptr && device == nullptr) return compose_file_path(directory, -1, name, extension, version, out);
  if (empty(extension)) return pro_cat_full_path_name(host, device, directory, name, version, out);
  std::u16string joined = name != nullptr ? name : u"";
  joined += u'.';
  joined += extension;
  if (joined.size() >= FILEUTIL_NAME_EXT_UNITS) return 0;
  return pro_cat_full_path_name(host, device, directory, joined.c_str(), version, out);
}

extern "C" int32_t generic_file_path(const char16_t* file_name, char16_t* out) {
  // A bare name is copied whole into the model name: beyond a whole name it
  // would not fit.
  if (file_name != nullptr && pro_wcslen(file_name) > FILEUTIL_NAME_MAX) return FILEUTIL_BAD_NAME;
  char16_t directory[FILEUTIL_OS_PART_UNITS], model[FILEUTIL_OS_PART_UNITS], extension[FILEUTIL_OS_PART_UNITS],
      version[FILEUTIL_MODEL_UNITS];
  const int32_t status = generic_parse_filename_buffer(file_name, directory, nullptr, model, extension, version);
  if (status != FILEUTIL_OK) return status;
  const int32_t number = version[0] != u'\0' ? pro_wcs_atoi(version) : 0;
  pro_cat_full_path_name_ext(nullptr, nullptr, directory, model, extension, number, out);
  return FILEUTIL_OK;
}
