// pfafs_strip_version: a path without the version of its file name.
#include <string.h>

#include "runtime/fileaccess/winfs/pfafs.h"

extern "C" int32_t pfafs_strip_version(const char* path, char* out) {
  if (path == nullptr || out == nullptr) return 0;
  // The output is a 260-byte name buffer: a longer path is cut to fit,
  // never written past it.
  size_t n = strnlen(path, PFA_NAME_SIZE - 1);
  memmove(out, path, n);
  out[n] = '\0';
  // Only the last element is a file name; points in directory names
  // ("c:\v1.2\a.prt") are not versions.
  char* name = strrchr(out, '\\');
  name = name != nullptr ? name + 1 : out;
  // The name's first character is never the cut: a leading point belongs
  // to the name (".cfg"), and counts as its first point, so ".cfg.2" is
  // ".cfg" at version 2 and "a.prt.3" is "a.prt".
  if (name[0] == '\0') return 1;
  int32_t points = name[0] == '.' ? 1 : 0;
  for (char* p = name + 1; *p != '\0'; ++p) {
    if (*p == '.' && ++points == 2) {
      *p = '\0';
      break;
    }
  }
  return 1;
}
