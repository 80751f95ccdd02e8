// Removes the trailing directory delimiter of a narrow or wide path, and
// finds the last delimiter of one.
#include <string.h>

#include "runtime/fileutil/dir_paths.h"
#include "runtime/text/pro_wstring.h"

namespace {

size_t length_of(const char* text) { return strlen(text); }
size_t length_of(const char16_t* text) { return pro_wcslen(text); }

template <class Char>
bool is_delim(Char c) {
  return c == '\\' || c == '/';
}

template <class Char>
int32_t remove_delim(Char* path, int32_t keep_root) {
  if (path == nullptr) return 0;
  const size_t length = length_of(path);
  // With keep_root a path of one character is left as it is, so "/" stays; without it "/" becomes
  // empty.
  if (length == 0 || (length == 1 && keep_root != 0)) return 0;
  if (!is_delim(path[length - 1])) return 0;
  // A root (X:\) and a path ending in two delimiters keep their last one.
  if (keep_root != 0 && length >= 2 && (is_delim(path[length - 2]) || path[length - 2] == ':')) return 0;
  // One delimiter goes per call: "C:\dir\" becomes "C:\dir", while "C:\" with keep_root has
  // already returned 0.
  path[length - 1] = 0;
  return 1;
}

template <class Char>
int32_t find_last_delim(Char* path, Char** out, int32_t colon_counts, int32_t after) {
  if (out == nullptr || path == nullptr) return 0;
  Char* found = nullptr;
  // The scan runs forward and keeps the latest match, so in "c:a\b" found ends at the backslash,
  // and in "c:a" at the colon when colon_counts is set.
  for (Char* p = path; *p != 0; p++)
    if (is_delim(*p) || (colon_counts != 0 && *p == ':')) found = p;
  if (found == nullptr) {
    *out = path;
    // The 0 still comes with *out at the start of the path, so a caller asking for the part after
    // the delimiter gets the bare name either way.
    return 0;
  }
  *out = after != 0 ? found + 1 : found;
  return 1;
}

}  // namespace

extern "C" int32_t remove_dir_delim(char* path, int32_t keep_root) { return remove_delim(path, keep_root); }

extern "C" int32_t remove_dir_delim_w(char16_t* path, int32_t keep_root) { return remove_delim(path, keep_root); }

extern "C" int32_t find_last_dir_delim(char* path, char** out, int32_t colon_counts, int32_t after) {
  return find_last_delim(path, out, colon_counts, after);
}

extern "C" int32_t find_last_dir_delim_w(char16_t* path, char16_t** out, int32_t colon_counts, int32_t after) {
  return find_last_delim(path, out, colon_counts, after);
}
