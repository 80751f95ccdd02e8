// The records of the drives the user may see: every logical drive whose
// bit the "NoDrives" policy leaves clear.
#include "emu/win32/files/volume.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" uint32_t visible_drives(void) {
  const DWORD present = GetLogicalDrives();
  uint32_t hidden = 0;
  if (!reg_get_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives",
                     &hidden))
    hidden = 0;
  return present & ~hidden;
}

extern "C" int32_t list_drives(void* array) {
  const uint32_t visible = visible_drives();
  for (int32_t bit = 0; bit < 26; ++bit) {
    if ((visible & (1u << bit)) == 0) continue;
    drive_info info;
    if (get_drive_info(static_cast<char>('A' + bit), &info, 0) == 0) xar_append(array, 1, &info);
  }
  return xar_count(array);
}
