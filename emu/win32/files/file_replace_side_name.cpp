// Whether a replace's own files beside its target (under names made from
// the target's, emu_side_name) stand in a folder nobody else may
// rename or remove the caller's entries in, for what must be trusted.
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/side_name.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace_internal.h"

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
