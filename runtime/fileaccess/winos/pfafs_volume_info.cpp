// The volume and file-system names of a drive root, in narrow text.
// Least form, until the remaining file operations of the location land.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

extern "C" BOOL pfafs_get_volume_info(const char* root, char* volume_name, char* file_system) {
  char16_t wide_root[MAX_PATH + 1];
  if (root == nullptr || btk_str_to_wstr_sized(wide_root, MAX_PATH + 1, root) == nullptr) return FALSE;
  char16_t volume[259] = {0};
  char16_t system[31] = {0};
  DWORD serial = 0, component = 0, flags = 0;
  const BOOL ok = GetVolumeInformationW(wide_root, volume, 259, &serial, &component, &flags, system, 31);
  if (!ok) return ok;
  // The narrow forms may be longer than the wide ones: cut to the caller's room.
  if (volume_name != nullptr && btk_wstr_to_str_sized(volume_name, MAX_PATH, volume) == nullptr) volume_name[0] = '\0';
  if (file_system != nullptr && btk_wstr_to_str_sized(file_system, 32, system) == nullptr) file_system[0] = '\0';
  return ok;
}
