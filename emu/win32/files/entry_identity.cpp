// The identity of an entry a tree walk listed, read in the folder the walk
// holds and without following a link there: what a clean-up compares with
// the identity it noted when it made the entry.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/names.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"

namespace {

BOOL identity(const char* name, uint64_t* device, uint64_t* inode) {
  emu_path_probe probe;
  emu_file_name file;
  DWORD error = emu_file_name_resolve_probe(name, &file, &probe);
  if (error == ERROR_SUCCESS) {
    struct stat st;
    if (emu_path_probe_stat(file.linux_path, &probe, 0, &st) == 0) {
      *device = st.st_dev;
      *inode = st.st_ino;
    } else {
      error = emu_path_probe_error(errno, file.linux_path, &probe);
    }
    emu_file_name_free(&file);
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" BOOL emu_entry_identity_no_link_w(LPCWSTR name, uint64_t* device, uint64_t* inode) {
  return emu_through_narrow_name(name, FALSE,
                                 [device, inode](const char* name8) { return identity(name8, device, inode); });
}
