// Takes the part of a narrow path below a root directory, drive prefixes
// ignored.
#include <string.h>

#include "runtime/fileutil/dir_paths.h"

namespace {

// The text after the first ':', or the whole text.
const char* without_drive(const char* text) {
  const char* colon = strchr(text, ':');
  return colon != nullptr ? colon + 1 : text;
}

}  // namespace

extern "C" int32_t path_relative_to_root(const char* root, const char* path, char* out) {
  if (root == nullptr || path == nullptr) {
    if (out != nullptr && out != root && out != path) out[0] = '\0';
    return 0;
  }
  root = without_drive(root);
  path = without_drive(path);
  const size_t root_length = strlen(root), path_length = strlen(path);
  // Copied before the output is written, so the output may be either text.
  char root_copy[FILEUTIL_RELATIVE_PATH_MAX + 1], path_copy[FILEUTIL_RELATIVE_PATH_MAX + 1];
  const bool fits = root_length <= FILEUTIL_RELATIVE_PATH_MAX && path_length <= FILEUTIL_RELATIVE_PATH_MAX;
  if (fits) {
    memcpy(root_copy, root, root_length + 1);
    memcpy(path_copy, path, path_length + 1);
  }
  if (out != nullptr) out[0] = '\0';
  if (!fits || path_length == 0) return 0;
  const char* rest = nullptr;
  if (root_length == 0) {
    rest = path_copy;
  } else if (strncmp(path_copy, root_copy, root_length) == 0 &&
             (path_copy[root_length] == '\\' || path_copy[root_length] == '\0')) {
    rest = path_copy + root_length;
    while (*rest == '\\') rest++;
  }
  if (rest == nullptr) return 0;
  if (out != nullptr) strcpy(out, rest);
  return 1;
}
