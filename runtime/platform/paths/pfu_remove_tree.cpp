// Removing a directory with everything in it, and a file that may be gone
// already. A symbolic link is removed itself, never followed: a link to a
// directory inside the tree must not take the directory it points at. Each
// folder is held open while its entries go, and found through its folder's
// held descriptor: a folder swapped for a link above changes nothing
// outside the tree.
#include "runtime/platform/paths/pfu_path_internal.h"

static PF_Status check_parent(const char* path) {
  char parent[PFU_PATH_SIZE];
  int32_t mode, saved_mode, changed;
  pfu_get_default_dir_mode(&mode);
  return pfu_check_parent(path, mode, parent, &saved_mode, &changed);
}

// An entry of a walk (entry) is removed with its folder opened itself: a
// link swapped in for that folder since the listing is refused, not
// followed to remove what lies where it points.
static PF_Status remove_file(const char* path, int32_t check, bool entry) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  if (check && (status = check_parent(copy)) != PF_OK) return status;
  status = entry ? pfu_remove_file_no_link(copy) : pfu_remove_file(copy);
  return status == PF_NOT_EXIST ? PF_OK : status;
}

extern "C" PF_Status pfu_remove_file_checked(const char* path, int32_t check) {
  return remove_file(path, check, false);
}

static PF_Status remove_tree(const char* path, int32_t recursive, int32_t check, bool entry, bool folder = false);

// Removes one entry of a listing: a link to a directory goes itself, its
// target stays.
static PF_Status remove_entry(const char* child, DWORD attributes, int32_t check) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const PF_Status status = pfu_rmdir_no_link(child);
    return status == PF_NOT_EXIST ? PF_OK : status;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return remove_tree(child, 1, check, true);
  return remove_file(child, check, true);
}

// Removes every entry of the directory; failures of single entries do not
// stop the walk, and the first of them (a listing cut short included) is
// the answer: a directory left partly in place is no success.
static PF_Status remove_entries(const char* path, int32_t check) {
  pfu_dir* listing = nullptr;
  // The walk decided from a status or a listing that this is a folder: a
  // link swapped in since is not entered, or the removals below it would
  // land where the link points.
  PF_Status status = pfu_open_dir_no_link(path, &listing);
  if (status != PF_OK) return status;
  PF_Status first = PF_OK;
  char name[PFU_PATH_SIZE], child[PFU_PATH_SIZE];
  while ((status = pfu_read_dir(listing, name)) == PF_OK) {
    // A name too long to join is reported by pfu_cat_path; the entry stays.
    const PF_Status removed = pfu_cat_path(path, name, child)
                                  ? remove_entry(child, pfu_dir_entry(listing)->dwFileAttributes, check)
                                  : PF_NAME_TOO_LONG;
    if (first == PF_OK) first = removed;
  }
  pfu_close_dir(&listing);
  if (first == PF_OK && status != PF_EOF) first = status;
  return first;
}

// A folder the caller knows to be one (folder) is not asked for again by
// its name: inside a folder held by the caller, the name might now be
// another's, and the walk below finds the folder through the held one.
static PF_Status remove_tree(const char* path, int32_t recursive, int32_t check, bool entry, bool folder) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  PF_Stat existing = {};
  existing.is_dir = 1;
  status = folder ? PF_OK : pfu_stat(copy, &existing);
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
  // Held from before the listing until the folder itself goes, which it
  // does only while its name still names the folder emptied.
  void* walk = recursive && !existing.is_link ? pfu_walk_folder_enter(copy) : nullptr;
  if (recursive && !existing.is_link) status = remove_entries(copy, check);
  const bool emptied = status == PF_OK;
  if (emptied) status = entry || folder ? pfu_rmdir_no_link(copy) : pfu_rmdir(copy);
  pfu_walk_folder_leave(walk);
  return emptied && status == PF_NOT_EXIST ? PF_OK : status;
}

extern "C" PF_Status pfu_remove_tree(const char* path, int32_t recursive, int32_t check) {
  return remove_tree(path, recursive, check, false);
}

extern "C" PF_Status pfu_remove_folder_tree(const char* path) { return remove_tree(path, 1, 0, false, true); }
