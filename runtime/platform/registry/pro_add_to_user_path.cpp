// Appending a directory to the user's own search path.
#include <stdio.h>
#include <string.h>

#include "emu/win32/registry/registry.h"
#include "emu/win32/text/codepage.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/registry/nt_registry_internal.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

const char kKey[] = "Environment";
const char16_t kValue[] = u"Path";

// The change's own answer when the directory is there already: nothing is
// written, and the call answers 1.
constexpr LONG kPresent = ERROR_ALREADY_EXISTS;

// One addition: the directory in, the new value's wide text out.
struct Addition {
  const char* directory;
  char16_t wide_directory[NT_REG_TEXT_SIZE];
  char16_t value[NT_REG_TEXT_SIZE];
};

// Stored UTF-16 text as the registry's narrow calls of the running mode give
// it (the ANSI code page in "Legacy" mode), and back: the value is read and
// written as a read and a set of it would, so a character the two
// conversions map apart is stored as a set would store it. False when it
// does not fit NT_REG_TEXT_SIZE.
bool narrow_of_stored(const char16_t* wide, char* out) {
  if (!btk_running_mode_is_legacy()) return pro_wcs_to_mbs_buf(wide, out, NT_REG_TEXT_SIZE) == PRO_WCS_BUF_DONE;
  return WideCharToMultiByte(CP_ACP, 0, wide, -1, out, NT_REG_TEXT_SIZE, nullptr, nullptr) > 0;
}

bool stored_of_narrow(const char* narrow, char16_t* out) {
  if (!btk_running_mode_is_legacy()) return pro_str_to_wstr(out, narrow) != nullptr;
  return MultiByteToWideChar(CP_ACP, 0, narrow, -1, out, NT_REG_TEXT_SIZE) > 0;
}

// The stored value as narrow text, as a read of it gives (string data
// converted, other data up to its first zero byte): false when it does not
// fit NT_REG_TEXT_SIZE - 1 characters or is not text.
bool stored_text(DWORD type, const BYTE* data, DWORD size, char* out) {
  out[0] = '\0';
  if (size == 0) return true;
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
    const BYTE* end = static_cast<const BYTE*>(memchr(data, 0, size));
    const size_t length = end != nullptr ? static_cast<size_t>(end - data) : size;
    if (length >= NT_REG_TEXT_SIZE) return false;
    memcpy(out, data, length);
    out[length] = '\0';
    return true;
  }
  // Each unit is at least one narrow byte: as many units as the buffer
  // holds are too many.
  char16_t wide[NT_REG_TEXT_SIZE];
  size_t units = 0;
  for (; units < size / 2 && units < NT_REG_TEXT_SIZE; ++units) {
    wide[units] = static_cast<char16_t>(data[2 * units] | (data[2 * units + 1] << 8));
    if (wide[units] == 0) break;
  }
  if (units >= NT_REG_TEXT_SIZE) return false;
  wide[units] = 0;
  return narrow_of_stored(wide, out);
}

// Runs under the hive's lock: the path as stored now, with the directory
// appended unless it occurs in it already.
LONG append(void* context, BOOL found, DWORD type, const BYTE* data, DWORD size, DWORD* new_type, const BYTE** new_data,
            DWORD* new_size) {
  auto* a = static_cast<Addition*>(context);
  char path[NT_REG_TEXT_SIZE], value[NT_REG_TEXT_SIZE];
  int length;
  if (found) {
    // A stored path too long to read is never replaced by a shorter one.
    if (!stored_text(type, data, size, path)) return ERROR_MORE_DATA;
    char16_t wide_path[NT_REG_TEXT_SIZE];
    if (pro_str_to_wstr(wide_path, path) == nullptr) return ERROR_INVALID_DATA;
    if (pro_wcs_index(wide_path, a->wide_directory) >= 0) return kPresent;
    length = snprintf(value, sizeof value, "%s;%s", path, a->directory);
  } else {
    length = snprintf(value, sizeof value, "%%path%%;%s", a->directory);
  }
  // A value that is not whole text of the program's encoding is refused,
  // as a set of it is.
  char16_t checked[NT_REG_TEXT_SIZE];
  if (length < 0 || length >= NT_REG_TEXT_SIZE || pro_str_to_wstr(checked, value) == nullptr ||
      !stored_of_narrow(value, a->value))
    return ERROR_MORE_DATA;
  *new_type = REG_SZ;
  *new_data = reinterpret_cast<const BYTE*>(a->value);
  *new_size = static_cast<DWORD>((pro_wcslen(a->value) + 1) * sizeof(char16_t));
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" int32_t pro_add_to_user_path(const char* directory) {
  if (directory == nullptr) return 0;
  // Longer than the whole value may be: neither in it nor appendable.
  if (strlen(directory) >= NT_REG_TEXT_SIZE) return 0;
  Addition addition;
  addition.directory = directory;
  // A directory that does not convert whole is never compared by the part
  // that did, nor stored cut.
  if (pro_str_to_wstr(addition.wide_directory, directory) == nullptr) return 0;
  HKEY key = nullptr;
  if (btk_RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  // The read, the change and the write are one step: two additions at once
  // both end up in the path.
  const LONG status = emu_reg_update_value_w(key, kValue, append, &addition);
  RegCloseKey(key);
  return status == ERROR_SUCCESS || status == kPresent ? 1 : 0;
}
