// Making a directory, and with it its missing parents.
#include "runtime/platform/paths/pfu_path_internal.h"

// Climbs by recursion until a folder exists or no parent is left, then makes the missing ones on
// the way back, outermost first.
extern "C" PF_Status pfu_make_path(const char* path, int32_t make_parents, int32_t check) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  PF_Stat existing;
  // Any failed status, not only PF_NOT_EXIST, falls through to the steps below.
  if (pfu_stat(copy, &existing) == PF_OK) return existing.is_dir ? PF_OK : PF_NOT_DIR;
  if (make_parents) {
    char parent[PFU_PATH_SIZE];
    status = pfu_split_path(copy, parent, nullptr);
    if (status != PF_OK) return status;
    if (parent[0] != '\0' && (status = pfu_make_path(parent, 1, check)) != PF_OK) return status;
  }
  if (check) {
    char parent[PFU_PATH_SIZE];
    int32_t mode, saved_mode, changed;
    pfu_get_default_dir_mode(&mode);
    if ((status = pfu_check_parent(copy, mode, parent, &saved_mode, &changed)) != PF_OK) return status;
  }
  status = pfu_mkdir(copy);
  // The name may have appeared since the status was asked, so PF_EXISTS counts as success.
  return status == PF_EXISTS ? PF_OK : status;
}
