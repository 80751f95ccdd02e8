// The drives the user may see: every logical drive whose bit the
// "NoDrives" policy leaves clear.
#include "emu/win32/files/volume.h"
#include "runtime/fileutil/drives.h"
#include "runtime/fileutil/reg_values.h"

extern "C" uint32_t visible_drives(void) {
  const DWORD present = GetLogicalDrives();
  uint32_t hidden = 0;
  if (!reg_get_dword(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives",
                     &hidden))
    hidden = 0;
  return present & ~hidden;
}
