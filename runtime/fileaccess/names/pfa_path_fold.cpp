// Folding ".." elements out of a path text.
#include "runtime/fileaccess/names/pfa_path_fold_internal.h"

#include <string.h>

// Cuts each foldable ".." and the element before it out of the text in place, then scans on from
// the cut, so chains fold too.
int32_t pfa_fold_dot_dot(char* path, int32_t from) {
  int32_t folded = 0;
  int32_t i = from;
  for (;;) {
    const int32_t length = static_cast<int32_t>(strlen(path));
    while (i < length && path[i] != '.') ++i;
    if (i >= length) return folded;
    const bool pair = i >= 2 && path[i + 1] == '.' && path[i - 1] == '/' && (path[i + 2] == '/' || path[i + 2] == '\0');
    if (!pair) {
      ++i;
      continue;
    }
    // The element before "/..": from after the '/' before it.
    const int32_t slash = i - 1;
    int32_t start = slash;
    while (start > 0 && path[start - 1] != '/') --start;
    // A kept ".." cannot be cancelled, so "../../x" stays as it is.
    if (slash - start == 2 && path[start] == '.' && path[start + 1] == '.') {
      i += 2;
      continue;
    }
    if (path[i + 2] == '\0') {
      path[start] = '\0';
      return 1;
    }
    // With "/a/b/../c", i is 5 and start 3: "c" moves to index 3, leaving "/a/c".
    memmove(path + start, path + i + 3, strlen(path + i + 3) + 1);
    folded = 1;
    i = start;
  }
}
