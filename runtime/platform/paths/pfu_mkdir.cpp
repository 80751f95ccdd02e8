// Making and removing one directory, removing one file.
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_path_internal.h"

extern "C" PF_Status pfu_mkdir(const char* path) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(native, path);
  if (status != PF_OK) return status;
  // The default directory mode is asked for, but directories made here
  // take no mode.
  int32_t mode;
  pfu_get_default_dir_mode(&mode);
  return btk_CreateDirectory(native, nullptr) ? PF_OK : pfu_os_failure_status();
}

extern "C" PF_Status pfu_rmdir(const char* path) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(native, path);
  if (status != PF_OK) return status;
  return btk_RemoveDirectory(native) ? PF_OK : pfu_os_failure_status();
}

extern "C" PF_Status pfu_remove_file(const char* path) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(native, path);
  if (status != PF_OK) return status;
  return btk_DeleteFile(native) ? PF_OK : pfu_os_failure_status();
}
