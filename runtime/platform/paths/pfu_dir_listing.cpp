// Directory listings over the operating system's search: the first entry
// waits in the record until the first read.
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/paths/pfu_path_internal.h"
#include "runtime/text/pro_match.h"

struct pfu_dir {
  WIN32_FIND_DATAA found;  // the current entry
  HANDLE search;           // null when the directory held nothing to find
  int32_t first;           // 1 while the first entry waits in found
};

namespace {

PF_Status open_dir(const char* path, pfu_dir** listing, bool no_link) {
  *listing = nullptr;
  // Room for the directory, "\*" and the terminator.
  char pattern[PFU_PATH_SIZE + 2];
  PF_Status status = pfu_native_path(pattern, path);
  if (status != PF_OK) return status;
  size_t length = strlen(pattern);
  if (pattern[length - 1] != '\\') pattern[length++] = '\\';
  memcpy(pattern + length, "*", 2);
  pfu_dir* record = static_cast<pfu_dir*>(memmgr_getmem(sizeof(pfu_dir)));
  if (record == nullptr) return PF_NO_MEMORY;
  record->search = (no_link ? btk_find_first_file_no_link : btk_FindFirstFile)(pattern, &record->found);
  if (record->search == INVALID_HANDLE_VALUE) {
    // A directory without "." and ".." (a drive's root) that is empty
    // finds nothing but can be listed. A directory that is there but may
    // not be read, or memory running out, is told from one that is not
    // there: a walk must not take either for an empty directory.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      memmgr_freemem(record);
      if (error == ERROR_ACCESS_DENIED) return PF_ACCESS_DENIED;
      // A link put where the walk saw a folder is not entered.
      if (error == ERROR_STOPPED_ON_SYMLINK) return PF_NOT_DIR;
      return error == ERROR_NOT_ENOUGH_MEMORY ? PF_NO_MEMORY : PF_NOT_EXIST;
    }
    record->search = nullptr;
  }
  record->first = record->search != nullptr;
  *listing = record;
  return PF_OK;
}

}  // namespace

extern "C" PF_Status pfu_open_dir(const char* path, pfu_dir** listing) { return open_dir(path, listing, false); }

extern "C" PF_Status pfu_open_dir_no_link(const char* path, pfu_dir** listing) { return open_dir(path, listing, true); }

extern "C" PF_Status pfu_read_dir(pfu_dir* listing, char* name) {
  name[0] = '\0';
  for (;;) {
    if (listing->first) {
      listing->first = 0;
    } else if (listing->search == nullptr) {
      return PF_EOF;
    } else if (!btk_FindNextFile(listing->search, &listing->found)) {
      return GetLastError() == ERROR_NO_MORE_FILES ? PF_EOF : pfu_os_failure_status();
    }
    const char* entry = listing->found.cFileName;
    if (strcmp(entry, ".") == 0 || strcmp(entry, "..") == 0) continue;
    return pfu_path_copy(name, entry) ? PF_OK : PF_NAME_TOO_LONG;
  }
}

extern "C" PF_Status pfu_read_dir_match(pfu_dir* listing, const char* pattern, char* name) {
  for (;;) {
    PF_Status status = pfu_read_dir(listing, name);
    if (status != PF_OK || pattern == nullptr || *pattern == '\0' || pro_simple_wildcard_match(name, pattern))
      return status;
  }
}

extern "C" void pfu_close_dir(pfu_dir** listing) {
  if (listing == nullptr || *listing == nullptr) return;
  if ((*listing)->search != nullptr) FindClose((*listing)->search);
  memmgr_freemem(*listing);
  *listing = nullptr;
}

extern "C" const WIN32_FIND_DATAA* pfu_dir_entry(const pfu_dir* listing) { return &listing->found; }
