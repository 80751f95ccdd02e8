// Renaming, and moving over an existing target.
#include <ctype.h>
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_path_internal.h"

extern "C" PF_Status pfu_rename(const char* old_path, const char* new_path, int32_t) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(from, old_path);
  if (status == PF_OK) status = pfu_native_path(to, new_path);
  if (status != PF_OK) return status;
  return btk_MoveFileEx(from, to, MOVEFILE_REPLACE_EXISTING) ? PF_OK : pfu_os_failure_status();
}

// The absolute form with every separator '|' (normalising stops at a
// blank) and ASCII letters in lower case: names on this file system
// compare without case.
static PF_Status folded_abs_path(const char* path, char* out) {
  PF_Status status = pfu_make_abs_path(path, out);
  for (char* p = out; *p; ++p) *p = *p == '/' || *p == '\\' ? '|' : (char)tolower((unsigned char)*p);
  return status;
}

extern "C" PF_Status pfu_move(const char* old_path, const char* new_path, int32_t rename_arg, int32_t check) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, old_path);
  if (status == PF_OK) status = pfu_checked_path(to, new_path);
  if (status != PF_OK) return status;
  if (check) {
    char parent[PFU_PATH_SIZE];
    int32_t mode, saved_mode, changed;
    pfu_get_default_dir_mode(&mode);
    if ((status = pfu_check_parent(from, mode, parent, &saved_mode, &changed)) != PF_OK) return status;
    if ((status = pfu_check_parent(to, mode, parent, &saved_mode, &changed)) != PF_OK) return status;
  }
  PF_Stat source, target;
  if ((status = pfu_stat(from, &source)) != PF_OK) return status;
  if (pfu_stat(to, &target) == PF_OK) {
    // The target is removed first, but never when it is the source itself
    // (a change of letter case only), holds the source or lies inside it:
    // that would lose what is being moved.
    char from_abs[PFU_PATH_SIZE], to_abs[PFU_PATH_SIZE];
    if ((status = folded_abs_path(from, from_abs)) != PF_OK || (status = folded_abs_path(to, to_abs)) != PF_OK)
      return status;
    if (strcmp(from_abs, to_abs) != 0) {
      if (pfu_is_parent_path(from_abs, to_abs, nullptr) || pfu_is_parent_path(to_abs, from_abs, nullptr))
        return PF_INVALID_ARG;
      if (target.is_dir && !target.is_link)
        status = pfu_remove_tree(to, 1, 0);
      else
        status = target.is_dir ? pfu_rmdir(to) : pfu_remove_file(to);
      if (status != PF_OK) return status;
    }
  }
  return pfu_rename(from, to, rename_arg);
}
