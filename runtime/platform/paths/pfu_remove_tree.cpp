// Removing a directory with everything in it, and a file that may be gone
// already. A symbolic link is removed itself, never followed: a link to a
// directory inside the tree must not take the directory it points at.
#include "runtime/platform/paths/pfu_path_internal.h"

static PF_Status check_parent(const char* path) {
  char parent[PFU_PATH_SIZE];
  int32_t mode, saved_mode, changed;
  pfu_get_default_dir_mode(&mode);
  return pfu_check_parent(path, mode, parent, &saved_mode, &changed);
}

extern "C" PF_Status pfu_remove_file_checked(const char* path, int32_t check) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  if (check && (status = check_parent(copy)) != PF_OK) return status;
  status = pfu_remove_file(copy);
  return status == PF_NOT_EXIST ? PF_OK : status;
}

// Removes every entry of the directory; failures of single entries do not
// stop the walk.
static PF_Status remove_entries(const char* path, int32_t check) {
  pfu_dir* listing = nullptr;
  PF_Status status = pfu_open_dir(path, &listing);
  if (status != PF_OK) return status;
  char name[PFU_PATH_SIZE], child[PFU_PATH_SIZE];
  while (pfu_read_dir(listing, name) == PF_OK) {
    if (!pfu_cat_path(path, name, child)) continue;  // reported by pfu_cat_path
    DWORD attributes = pfu_dir_entry(listing)->dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      pfu_rmdir(child);  // the link goes, its target stays
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      pfu_remove_tree(child, 1, check);
    else
      pfu_remove_file_checked(child, check);
  }
  pfu_close_dir(&listing);
  return PF_OK;
}

extern "C" PF_Status pfu_remove_tree(const char* path, int32_t recursive, int32_t check) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  PF_Stat existing;
  status = pfu_stat(copy, &existing);
  if (status == PF_NOT_EXIST) return PF_OK;  // nothing to remove
  if (status != PF_OK) return status;
  if (!existing.is_dir) return PF_NOT_DIR;
  if (check) {
    if ((status = check_parent(copy)) != PF_OK) return status;
    int32_t mode;
    pfu_get_default_dir_mode(&mode);
    status = pfu_ensure_access(copy, mode, mode);
    if (status != PF_OK && status != PF_NO_CHANGE) return status;
  }
  if (recursive && !existing.is_link && (status = remove_entries(copy, check)) != PF_OK) return status;
  status = pfu_rmdir(copy);
  return status == PF_NOT_EXIST ? PF_OK : status;
}
