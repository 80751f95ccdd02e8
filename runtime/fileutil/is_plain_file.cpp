// Whether a directory search for a name finds a file rather than a
// directory. A name without a point is searched with any extension.
#include <string.h>

#include "emu/win32/win32.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileutil/file_settings.h"

namespace {

constexpr size_t kPatternBytes = 80;

}  // namespace

extern "C" int32_t is_plain_file(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  const bool has_point = strchr(name, '.') != nullptr;
  // The name, ".*" when added, and the terminator must fit the 80 bytes: a
  // longer name is no search at all, not a search for its first part.
  const size_t length = strlen(name);
  if (length + (has_point ? 0 : 2) + 1 > kPatternBytes) return 0;
  char pattern[kPatternBytes];
  memcpy(pattern, name, length + 1);
  if (!has_point) memcpy(pattern + length, ".*", 3);

  WIN32_FIND_DATAA found;
  HANDLE search = btk_FindFirstFile(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  const int32_t plain = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
  FindClose(search);
  return plain;
}
