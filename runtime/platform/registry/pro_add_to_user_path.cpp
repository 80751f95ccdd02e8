// Appending a directory to the user's own search path.
#include <stdio.h>
#include <string.h>

#include "runtime/encoding/strings/str_general.h"
#include "runtime/platform/registry/nt_registry_internal.h"
#include "runtime/text/pro_strutil.h"

namespace {

const char kKey[] = "Environment";
const char kValue[] = "Path";

// 1 when directory occurs anywhere in path, compared as wide text. Both
// are shorter than NT_REG_TEXT_SIZE bytes, so a unit per byte fits.
bool contains(const char* path, const char* directory) {
  char16_t wide_path[NT_REG_TEXT_SIZE];
  char16_t wide_directory[NT_REG_TEXT_SIZE];
  wide_path[0] = wide_directory[0] = 0;
  btk_str_to_wstr(wide_path, path);
  btk_str_to_wstr(wide_directory, directory);
  return pro_wcs_index(wide_path, wide_directory) >= 0;
}

}  // namespace

extern "C" int32_t pro_add_to_user_path(const char* directory) {
  if (directory == nullptr) return 0;
  // Longer than the whole value may be: neither in it nor appendable.
  if (strlen(directory) >= NT_REG_TEXT_SIZE) return 0;
  char path[NT_REG_TEXT_SIZE];
  const int32_t found = nt_reg_read_text(HKEY_CURRENT_USER, kKey, kValue, path);
  // A stored path too long to read is never replaced by a shorter one.
  if (found == NT_REG_TOO_LONG) return 0;
  char value[NT_REG_TEXT_SIZE];
  int length;
  if (found == NT_REG_READ) {
    if (contains(path, directory)) return 1;
    length = snprintf(value, sizeof value, "%s;%s", path, directory);
  } else {
    length = snprintf(value, sizeof value, "%%path%%;%s", directory);
  }
  if (length < 0 || length >= NT_REG_TEXT_SIZE) return 0;
  return nt_reg_set_string(HKEY_CURRENT_USER, kKey, kValue, value);
}
