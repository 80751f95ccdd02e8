// The wide forms of the temporary names, and the directory in which
// temporary files are made.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/winos/pro_temp_name.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr int32_t kDirectoryBytes = 280;
constexpr int32_t kPrefixBytes = 40;
constexpr int32_t kExtensionBytes = 272;

// The narrow form into buffer, or false when it does not fit.
bool narrow(const char16_t* text, char* buffer, int32_t size) {
  return pro_wcs_to_mbs_buf(text, buffer, size) == PRO_WCS_BUF_DONE;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Out is written before the directory check: a 0 can come with a name.
extern "C" int32_t pro_temp_name_w(const char16_t* directory, const char16_t* prefix, const char16_t* extension,
                                   char16_t* out) {
  if (out == nullptr) return 0;
  char dir[kDirectoryBytes];
  char pre[kPrefixBytes];
  char ext[kExtensionBytes];
  if (directory != nullptr && !narrow(directory, dir, kDirectoryBytes)) return 0;
  if (prefix != nullptr && !narrow(prefix, pre, kPrefixBytes)) return 0;
  if (!narrow(extension != nullptr ? extension : u".tmp", ext, kExtensionBytes)) return 0;

  char name[FILEUTIL_DIR_BUF];
  if (pro_temp_name(directory != nullptr ? dir : nullptr, prefix != nullptr ? pre : nullptr, ext, name) == 0) return 0;
  if (pro_str_to_wstr(out, name) == nullptr) {
    out[0] = u'\0';
    return 0;
  }
  // The generator falls back to another directory when the one asked for
  // cannot be used. The name must lie in the directory itself: after the
  // directory's text comes a separator, unless the text ends with one.
  if (directory == nullptr) return 1;
  const size_t length = strlen(dir);
  if (strncmp(name, dir, length) != 0) return 0;
  if (length == 0 || is_separator(dir[length - 1]) || is_separator(name[length])) return 1;
  return 0;
}

extern "C" int32_t temp_file_name_w(char16_t* out, const char16_t* directory, const char16_t* extension) {
  return pro_temp_name_w(directory, nullptr, extension, out);
}

extern "C" int32_t pro_temp_path(char* out) {
  if (out == nullptr) {
    dbg_order_debug_msg("pro_temp_path", "NULL string pointer");
    return 0;
  }
  out[0] = '\0';
  char16_t name[FILEUTIL_DIR_BUF];
  if (temp_file_name_w(name, nullptr, u".tmp") == 0) return 0;
  char16_t directory[FILEUTIL_DIR_BUF];
  split_dir_name_ext_w(name, directory, nullptr, nullptr);
  if (!narrow(directory, out, FILEUTIL_DIR_BUF)) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}
