// Joins two narrow path pieces with one '\' between them.
#include <string.h>

#include "runtime/fileutil/dir_paths.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first word of a part: leading blanks skipped, cut at the next blank.
// False when the part is over the working limit.
bool first_word(const char* part, char* word) {
  while (is_blank(*part)) part++;
  size_t n = 0;
  while (part[n] != '\0' && !is_blank(part[n])) n++;
  if (n > FILEUTIL_JOIN_PART_MAX) return false;
  memcpy(word, part, n);
  word[n] = '\0';
  return true;
}

}  // namespace

extern "C" int32_t join_paths_trimmed(const char* first, const char* second, char* out) {
  if (out == nullptr) return 0;
  if (first == nullptr) {
    out[0] = '\0';
    return 0;
  }
  // Both words are taken before the output is written: it may be a part.
  char a[FILEUTIL_JOIN_PART_MAX + 1], b[FILEUTIL_JOIN_PART_MAX + 1] = "";
  if (second == nullptr) {
    const size_t n = strlen(first);
    if (n > FILEUTIL_JOIN_PART_MAX) {
      out[0] = '\0';
      return 0;
    }
    memmove(out, first, n + 1);
    return 1;
  }
  if (!first_word(first, a) || !first_word(second, b)) {
    out[0] = '\0';
    return 0;
  }
  if (b[0] == '\0') {
    strcpy(out, a);
  } else if (a[0] == '\0') {
    strcpy(out, b);
  } else {
    const size_t a_length = strlen(a);
    if (a[a_length - 1] == '\\') a[a_length - 1] = '\0';
    const char* b_start = b[0] == '\\' ? b + 1 : b;
    strcpy(out, a);
    strcat(out, "\\");
    strcat(out, b_start);
  }
  return 1;
}

extern "C" int32_t join_paths(const char* first, const char* second, char* out) {
  if (first == nullptr || second == nullptr || out == nullptr) return 0;
  const size_t a = strlen(first), b = strlen(second);
  // An empty first part adds no delimiter: the second part stands alone.
  const size_t delim = a > 0 && first[a - 1] != '\\' ? 1 : 0;
  memmove(out + a + delim, second, b + 1);
  memmove(out, first, a);
  if (delim != 0) out[a] = '\\';
  return 1;
}
