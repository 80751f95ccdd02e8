// The Windows name of a Linux path, for names the loader reports: the drive
// whose directory holds the path, the longest such directory winning.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/files/path_state.h"

namespace {

// Bytes of dir that lead path up to a component boundary (a trailing '/'
// of dir not counted), or 0 when dir does not hold path.
size_t leading_part(const char* dir, const char* path) {
  size_t n = strlen(dir);
  while (n > 1 && dir[n - 1] == '/') --n;
  if (n == 1 && dir[0] == '/') return 1;
  if (strncmp(dir, path, n) != 0 || (path[n] != '\0' && path[n] != '/')) return 0;
  return n;
}

}  // namespace

extern "C" char* emu_path_windows_from_linux(const char* linux_path) {
  if (linux_path[0] != '/') return strdup(linux_path);
  char letter = 0;
  size_t best = 0;
  for (char l = 'A'; l <= 'Z'; ++l) {
    char* dir = emu_path_state_drive_dir(l);
    if (dir == nullptr) continue;
    const size_t n = leading_part(dir, linux_path);
    free(dir);
    if (n > best) {
      best = n;
      letter = l;
    }
  }
  if (letter == 0) return strdup(linux_path);
  const char* rest = linux_path + best;
  while (*rest == '/') ++rest;
  const size_t len = strlen(rest);
  char* name = static_cast<char*>(malloc(len + 4));
  if (name == nullptr) return nullptr;
  name[0] = letter;
  name[1] = ':';
  name[2] = '\\';
  for (size_t i = 0; i <= len; ++i) name[3 + i] = rest[i] == '/' ? '\\' : rest[i];
  return name;
}
