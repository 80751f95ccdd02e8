// Appends a directory delimiter to a narrow or wide path that does not end
// in one.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/text/pro_wstring.h"

namespace {

size_t length_of(const char* text) { return strlen(text); }
size_t length_of(const char16_t* text) { return pro_wcslen(text); }

template <class Char>
int32_t add_delim(Char* path, int32_t limit, Char delimiter, int32_t allow_empty) {
  if (path == nullptr) return 0;
  const size_t length = length_of(path);
  if (length == 0 && allow_empty == 0) return 0;
  if (length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/')) return 0;
  // The path, the delimiter and the terminator must fit in limit units. In
  // 64 bits, so that no limit overflows when one is taken off it; any
  // negative limit other than -1 leaves no room.
  if (limit != FILEUTIL_NO_LIMIT && static_cast<int64_t>(length) >= static_cast<int64_t>(limit) - 1) {
    dbg_info_msg("add_dir_delim", "max len of %d exceeded", limit);
    return 0;
  }
  path[length] = delimiter;
  path[length + 1] = 0;
  return 1;
}

}  // namespace

extern "C" int32_t add_dir_delim(char* path, int32_t limit, char delimiter, int32_t allow_empty) {
  return add_delim(path, limit, delimiter, allow_empty);
}

extern "C" int32_t add_dir_delim_w(char16_t* path, int32_t limit, char16_t delimiter, int32_t allow_empty) {
  return add_delim(path, limit, delimiter, allow_empty);
}
