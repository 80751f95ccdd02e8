// Names made from an entry's name for the steps that serve it.
#include "emu/win32/core/side_name.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

extern "C" void emu_side_name(const char* name, const char* suffix, char out[NAME_MAX + 1]) {
  const size_t name_length = strlen(name);
  const size_t suffix_length = strlen(suffix);
  if (1 + name_length + suffix_length <= NAME_MAX) {
    out[0] = '.';
    memcpy(out + 1, name, name_length);
    memcpy(out + 1 + name_length, suffix, suffix_length + 1);
    return;
  }
  // FNV-1a: the same from one run to the next.
  uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != '\0'; ++c)
    hash = (hash ^ *c) * 0x100000001b3u;
  snprintf(out, NAME_MAX + 1, "%s_%016llx", suffix, static_cast<unsigned long long>(hash));
}

extern "C" size_t emu_name_folder_length(const char* name) {
  const char* slash = strrchr(name, '/');
  return slash != nullptr ? static_cast<size_t>(slash - name) + 1 : 0;
}
