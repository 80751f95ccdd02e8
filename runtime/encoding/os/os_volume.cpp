// GetDiskFreeSpace and GetDriveType by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" BOOL btk_GetDiskFreeSpace(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                                     LPDWORD free_clusters, LPDWORD total_clusters) {
  if (btk_running_mode_is_legacy())
    return GetDiskFreeSpaceA(root, sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters);
  return btk_os_with_wide(root, FALSE, [&](const char16_t* wide) {
    return GetDiskFreeSpaceW(wide, sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters);
  });
}

extern "C" UINT btk_GetDriveType(LPCSTR root) {
  if (btk_running_mode_is_legacy()) return GetDriveTypeA(root);
  // A root that cannot be copied has a type that cannot be told.
  return btk_os_with_wide(root, static_cast<UINT>(DRIVE_UNKNOWN), GetDriveTypeW);
}
