// Appending a directory to the user's own search path.
#include <stdio.h>
#include <string.h>

#include "runtime/platform/registry/nt_registry_internal.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

const char kKey[] = "Environment";
const char kValue[] = "Path";

enum Presence { kAbsent, kPresent, kNotText };

// Whether directory occurs anywhere in path, compared as wide text. Both
// are shorter than NT_REG_TEXT_SIZE bytes, so a unit per byte fits. A text
// that does not convert whole is never compared by the part that did.
Presence find(const char* path, const char* directory) {
  char16_t wide_path[NT_REG_TEXT_SIZE];
  char16_t wide_directory[NT_REG_TEXT_SIZE];
  if (pro_str_to_wstr(wide_path, path) == nullptr || pro_str_to_wstr(wide_directory, directory) == nullptr)
    return kNotText;
  return pro_wcs_index(wide_path, wide_directory) >= 0 ? kPresent : kAbsent;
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
    const Presence presence = find(path, directory);
    if (presence != kAbsent) return presence == kPresent ? 1 : 0;
    length = snprintf(value, sizeof value, "%s;%s", path, directory);
  } else {
    length = snprintf(value, sizeof value, "%%path%%;%s", directory);
  }
  if (length < 0 || length >= NT_REG_TEXT_SIZE) return 0;
  return nt_reg_set_string(HKEY_CURRENT_USER, kKey, kValue, value);
}
