// Making and removing one directory, removing one file; the removals of a
// tree walk's entries refuse a link put in place of the entry's folder.
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_no_link.h"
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

// A removal of a walk's entry by its native name. A link found where the
// entry's folder was is no folder.
static PF_Status remove_no_link(const char* path, BOOL (*remove)(LPCSTR)) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(native, path);
  if (status != PF_OK) return status;
  if (remove(native)) return PF_OK;
  return GetLastError() == ERROR_STOPPED_ON_SYMLINK ? PF_NOT_DIR : pfu_os_failure_status();
}

extern "C" PF_Status pfu_rmdir_no_link(const char* path) { return remove_no_link(path, btk_remove_directory_no_link); }

extern "C" PF_Status pfu_remove_file_no_link(const char* path) { return remove_no_link(path, btk_delete_file_no_link); }

extern "C" void* pfu_walk_folder_enter(const char* path) {
  char native[PFU_PATH_SIZE];
  return pfu_native_path(native, path) == PF_OK ? btk_walk_folder_enter(native) : nullptr;
}

extern "C" void pfu_walk_folder_leave(void* walk) { btk_walk_folder_leave(walk); }

extern "C" int32_t pfu_walk_folder_keep(void* walk, const char* path) {
  char native[PFU_PATH_SIZE];
  return walk != nullptr && pfu_native_path(native, path) == PF_OK && btk_walk_folder_keep(walk, native) ? 1 : 0;
}
