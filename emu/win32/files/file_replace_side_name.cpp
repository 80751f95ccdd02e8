// Where a replace's own files go beside its target: under names made from
// the target's, so that the next replace of it finds what a killed one
// left without listing the folder, and only in a folder nobody else may
// rename or remove the caller's entries in, for what must be trusted.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

extern "C" void emu_replace_side_name(const char* name, const char* suffix, char out[NAME_MAX + 1]) {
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

// The folder's owner may rename any entry in it, sticky or not; a group or
// others who may write it may rename any entry of a folder that is not
// sticky.
extern "C" int emu_replace_folder_private(emu_replace* r) {
  if (r->folder_private < 0) {
    struct stat st;
    if (emu_sys_fstat(r->dir, &st) != 0) return -1;
    r->folder_private = (st.st_uid == geteuid() || st.st_uid == 0) &&
                        ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
  }
  return r->folder_private;
}
