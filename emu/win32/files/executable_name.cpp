// Which names Windows runs as programs: those whose extension says so.
#include <string.h>
#include <strings.h>

#include <initializer_list>

#include "emu/win32/files/path.h"

extern "C" int emu_name_is_executable(const char* name) {
  if (name == nullptr) return 0;
  const char* dot = strrchr(name, '.');
  if (dot == nullptr || strpbrk(dot, "\\/") != nullptr) return 0;
  for (const char* ext : {".exe", ".com", ".bat", ".cmd"})
    if (strcasecmp(dot, ext) == 0) return 1;
  return 0;
}
