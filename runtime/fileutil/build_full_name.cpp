// The narrow composer of a full file name from host, drive, directory,
// name, extension and version. A missing drive or directory is taken from
// the process's current ones.
#include <stdio.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

namespace {

// The drive letter used when the caller gives none: the current drive's,
// or the first character of the last relative directory made full.
char g_drive[2];

bool empty(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

extern "C" int32_t build_full_name(const char* host, const char* drive, const char* directory, const char* name,
                                   const char* extension, int32_t version, char* out) {
  if (out == nullptr) return FILEUTIL_NO_OUTPUT;
  out[0] = '\0';
  std::string result;
  if (empty(host) && empty(drive) && empty(directory)) {
    result = name != nullptr ? name : "";
  } else {
    if (empty(drive)) g_drive[0] = static_cast<char>(_getdrive() + 96);
    char full[FILEUTIL_NAME_MAX];
    std::string dir;
    if (empty(directory)) {
      if (btk_getcwd(full, sizeof full) == nullptr || strlen(full) < 2) return FILEUTIL_BAD_NAME;
      dir = full + 2;  // less the drive letter and colon
    } else if (directory[0] == '\\') {
      dir = directory;
    } else {
      if (btk_fullpath(full, directory, sizeof full) == nullptr || strlen(full) < 2) return FILEUTIL_BAD_NAME;
      dir = full + 2;
      g_drive[0] = full[0];
    }
    const std::string drive_text = empty(drive) ? std::string(g_drive) : std::string(drive);
    const char* delimiter = !dir.empty() && dir.back() == '\\' ? "" : "\\";
    if (!empty(host))
      result = std::string("\\\\") + host + "\\" + drive_text;
    else
      result = drive_text + ":";
    result += dir + delimiter + (name != nullptr ? name : "");
  }
  if (!empty(extension)) result += std::string(".") + extension;
  if (version > 0) result += "." + std::to_string(version);
  // The composers refuse a name of 260 bytes or more.
  if (result.size() >= FILEUTIL_NAME_MAX) return FILEUTIL_TOO_LONG;
  memcpy(out, result.c_str(), result.size() + 1);
  return FILEUTIL_OK;
}
