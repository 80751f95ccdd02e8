// Walking a file or a tree: the callback sees every path with its status.
// A symbolic link to a directory is reported and not entered, so a link
// cannot lead the walk out of the tree or round in a loop. A part of the
// tree that cannot be walked (a folder that may not be listed) does not
// stop the walk; the first such failure is its answer.
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/paths/pfu_path_internal.h"

extern "C" PF_Status pfu_walk_tree(const char* path, pfu_walk_fn callback, void* user) {
  char copy[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(copy, path);
  if (status != PF_OK) return status;
  PF_Stat st;
  if ((status = pfu_stat(copy, &st)) != PF_OK) return status;
  // Nothing here saves a mode before the call: the saved mode is 0.
  callback(user, copy, &st, 0);
  if (!st.is_dir || st.is_link) return PF_OK;
  // Held while its entries are walked: the listing, the status of each
  // entry and the folders below are found through it, never through a
  // link put in place of a folder above since.
  void* walk = pfu_walk_folder_enter(copy);
  char** names = nullptr;
  if ((status = pfu_list_dir(copy, nullptr, &names)) != PF_OK) {
    pfu_walk_folder_leave(walk);
    return status;
  }
  char child[PFU_PATH_SIZE];
  PF_Status first = PF_OK;
  for (int32_t i = 0, n = xar_count(&names); i < n; ++i) {
    // A name too long to join is reported by pfu_cat_path.
    status = pfu_cat_path(copy, names[i], child) ? pfu_walk_tree(child, callback, user) : PF_NAME_TOO_LONG;
    // An entry removed since the listing has nothing left to walk.
    if (first == PF_OK && status != PF_NOT_EXIST) first = status;
  }
  xar_free_with_items(&names);
  pfu_walk_folder_leave(walk);
  return first;
}
