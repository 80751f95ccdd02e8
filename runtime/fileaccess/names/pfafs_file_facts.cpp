// File times and size from stat, the free space of the drive, and whether
// the handle's drive is a remote one.
#include <errno.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_errno.h"
#include "emu/win32/files/volume.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/platform/time/ptime.h"

namespace {

// The OS name ready for stat: one trailing separator removed, roots kept.
bool stat_name(pfa* h, char* name) {
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return false;
  const size_t n = strlen(name);
  if (n > 1 && (name[n - 1] == '\\' || name[n - 1] == '/') && name[n - 2] != ':') name[n - 1] = '\0';
  return true;
}

// The handle's device letter, or the current directory's.
char device_letter(pfa* h) {
  char device[32] = {};
  if (pfa_get_device(h, device) != PFA_E_NO_ERROR || device[0] == '\0') {
    pfa* cur = pfa_get_cur_dir();
    if (cur == nullptr || pfa_get_device(cur, device) != PFA_E_NO_ERROR) return '\0';
  }
  return device[0];
}

}  // namespace

extern "C" int32_t pfafs_get_file_times(pfa* h, void* access, void* modification, void* creation) {
  char name[PFA_NAME_SIZE + 8];
  struct _stat64i32 st;
  if (!stat_name(h, name) || btk_stat(name, &st) != 0) return PFA_E_ERROR;
  if (access != nullptr) ptime_from_utc_seconds(static_cast<ptime*>(access), st.st_atime);
  if (modification != nullptr) ptime_from_utc_seconds(static_cast<ptime*>(modification), st.st_mtime);
  if (creation != nullptr) ptime_from_utc_seconds(static_cast<ptime*>(creation), st.st_ctime);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_get_file_size(pfa* h, void* out) {
  char name[PFA_NAME_SIZE + 8];
  struct _stat64i32 st;
  if (!stat_name(h, name)) return PFA_E_INVALID_NAME;
  if (btk_stat(name, &st) != 0) {
    // Says why: a missing file is not one that may not be read, and a
    // size past 32 bits is neither.
    return errno == CRT_ENOENT || errno == CRT_ENOTDIR ? PFA_E_NOT_FOUND
           : errno == CRT_EACCES                       ? PFA_E_NO_ACCESS
                                                       : PFA_E_ERROR;
  }
  *static_cast<int32_t*>(out) = st.st_size;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_get_avail_blocks(pfa* h, void* blocks, void* block_size) {
  if (pfa_is_on_local_host(h) == 0) return PFA_E_NOT_ALLOWED;
  const char letter = device_letter(h);
  const char root[4] = {letter, ':', '\\', '\0'};
  DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
  if (btk_GetDiskFreeSpace(root, &sectors, &bytes, &free_clusters, &total) != 1) return PFA_E_ERROR;
  *static_cast<int32_t*>(block_size) = static_cast<int32_t>(bytes * sectors);
  *static_cast<int32_t*>(blocks) = static_cast<int32_t>(free_clusters);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_is_remote_mounted(pfa* h) {
  char device[32] = {};
  if (pfa_get_device(h, device) != PFA_E_NO_ERROR || device[0] == '\0') return 0;
  emu_drive_facts facts;
  if (emu_drive_get_facts(device[0], &facts) != 0) return 0;
  return facts.type != DRIVE_FIXED && facts.type != DRIVE_RAMDISK ? 1 : 0;
}
