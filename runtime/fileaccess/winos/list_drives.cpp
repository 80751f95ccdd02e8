// The records of the drives the user may see.
#include "runtime/fileutil/drives.h"
#include "runtime/fileaccess/winos/drive_info.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" int32_t list_drives(void* array) {
  const uint32_t visible = visible_drives();
  for (int32_t bit = 0; bit < 26; ++bit) {
    if ((visible & (1u << bit)) == 0) continue;
    drive_info info;
    if (get_drive_info(static_cast<char>('A' + bit), &info, 0) == 0) xar_append(array, 1, &info);
  }
  return xar_count(array);
}
