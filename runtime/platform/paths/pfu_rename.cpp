// Renaming, and moving over an existing target without removing it first.
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/no_link.h"
#include "runtime/encoding/os/os_no_link.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path_internal.h"

extern "C" PF_Status pfu_rename(const char* old_path, const char* new_path, int32_t) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(from, old_path);
  if (status == PF_OK) status = pfu_native_path(to, new_path);
  if (status != PF_OK) return status;
  return btk_MoveFileEx(from, to, MOVEFILE_REPLACE_EXISTING) ? PF_OK : pfu_os_failure_status();
}

// The absolute form with every separator '|' (normalising stops at a
// blank).
static PF_Status abs_path_form(const char* path, char* out) {
  PF_Status status = pfu_make_abs_path(path, out);
  for (char* p = out; *p; ++p)
    if (*p == '/' || *p == '\\') *p = '|';
  return status;
}

// 1 when the two paths name one entry as the lookup finds them, letter case
// aside: a rename that changes the case only. 0 when not (twins whose names
// differ only in case are two entries), -1 when it could not be asked.
static int32_t same_entry(const char* from, const char* to) {
  char a[PFU_PATH_SIZE], b[PFU_PATH_SIZE];
  BOOL same = FALSE;
  if (pfu_native_path(a, from) != PF_OK || pfu_native_path(b, to) != PF_OK || !btk_same_entry(a, b, &same)) return -1;
  return same ? 1 : 0;
}

// 1 when the two names are one object, or one folder holds the other, by
// identity (a link in a parent, a hard link, another spelling) or by their
// names as written; 0 when not; PFU_IDENTITY_NO_MEMORY when it could not be
// asked.
static int32_t overlapping(const char* from, const char* to, const char* from_abs, const char* to_abs) {
  char a[PFU_PATH_SIZE], b[PFU_PATH_SIZE], x[PFU_PATH_SIZE], y[PFU_PATH_SIZE];
  strcpy(x, from_abs);
  strcpy(y, to_abs);
  if (pfu_is_parent_path(x, y, nullptr) || pfu_is_parent_path(y, x, nullptr)) return 1;
  if (pfu_native_path(a, from) != PF_OK || pfu_native_path(b, to) != PF_OK) return 0;
  const int32_t nested = pfu_nested_dirs(a, b);
  return nested == 1 || nested == PFU_IDENTITY_NO_MEMORY ? nested : 0;
}

// A rename that never replaces: every name the aside steps rename onto was
// just left free by them, so anything there now is another process's.
static PF_Status rename_new(const char* old_path, const char* new_path) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(from, old_path);
  if (status == PF_OK) status = pfu_native_path(to, new_path);
  if (status != PF_OK) return status;
  return btk_MoveFileEx(from, to, 0) ? PF_OK : pfu_os_failure_status();
}

// Says where data stays when a step of a move cannot be put back: the
// caller hears the move's first failure, this names the place.
static void report_left(const char* what, const char* where) {
  msg_report_level("pfu_move", 'A', "what was %s is now under %s", what, where);
}

// The aside back at to; where another process took that name meanwhile,
// under the first free name made from it ("<to> (2)" to "<to> (99)"), so
// that nothing the caller had stays under a temporary name. Where it could
// not go back, the place it is under is told.
static void put_back(const char* aside, const char* to) {
  if (rename_new(aside, to) == PF_OK) return;
  char kept[PFU_PATH_SIZE];
  const char* under = aside;
  // A name made from the target's that is there too is passed by; any
  // other failure ends the search.
  for (int n = 2; n < 100 && GetLastError() == ERROR_ALREADY_EXISTS; ++n) {
    if (snprintf(kept, sizeof kept, "%s (%d)", to, n) >= static_cast<int>(sizeof kept)) break;
    if (rename_new(aside, kept) == PF_OK) {
      under = kept;
      break;
    }
  }
  report_left(to, under);
}

// The folder that holds path, held open (pfu_walk_folder_enter) while the
// steps of a move act in it: each rename and the removal of the aside then
// work relative to that folder, so the steps stay together in it whatever
// is renamed above it meanwhile. Null when the name has no folder part.
static void* hold_folder_of(const char* path) {
  char folder[PFU_PATH_SIZE];
  strcpy(folder, path);
  char* end = folder + strlen(folder);
  while (end > folder && end[-1] != '/' && end[-1] != '\\') --end;
  if (end == folder) return nullptr;
  // The root's entries keep their separator for their folder.
  if (end - 1 == folder || end[-2] == ':')
    *end = '\0';
  else
    end[-1] = '\0';
  return pfu_walk_folder_enter(folder);
}

// The folder of path held and path kept there as the entry it names now,
// before the move looks at it: every later step finds that entry, never a
// twin of another case that another process makes meanwhile. Null where
// the folder cannot be held (a link in its place): the move then goes by
// name, and a move that puts a folder aside holds it itself.
static void* hold_and_keep(const char* path) {
  void* held = hold_folder_of(path);
  uint64_t device, inode;
  if (held != nullptr && !emu_walk_folder_identity(held, &device, &inode)) {
    pfu_walk_folder_leave(held);
    return nullptr;
  }
  pfu_walk_folder_keep(held, path);
  return held;
}

// Renames from over a folder (or over anything, when from is a folder):
// the target moves aside under a temporary name first, the source takes
// its name, and only then the aside goes; no step replaces anything, and
// each works in the target's folder held open. Nothing is lost at any step:
// - the target cannot go aside: nothing has moved;
// - the source cannot take the target's name: the aside comes back; where
//   another process took that name meanwhile, under a free name made from
//   it, else under the aside's, which is told;
// - the aside cannot go: a file or a link goes whole or not at all, so both
//   renames are undone and everything is as before; an undo that fails
//   stops the undoing (the next rename would replace what stayed), and the
//   name the target is under is told. A folder may have lost part of its
//   entries: it is not brought back, since it would take the target's name
//   from the whole source and hand it to a half-removed folder. The
//   source stays in, and what is left of the target stays under the
//   aside's name, which is told.
static PF_Status rename_over_aside(const char* from, const char* to, const PF_Stat& target, bool kept) {
  char aside[PFU_PATH_SIZE];
  const int32_t named = pfu_temp_sibling(to, aside, sizeof aside);
  if (named != 1) return named < 0 ? PF_IO_ERROR : PF_NAME_TOO_LONG;
  // The steps work in the folders pfu_move holds; a folder it could not
  // hold is entered here, and every step in it then fails as it cannot be
  // held.
  void* held = kept ? nullptr : hold_folder_of(to);
  void* source_held = kept ? nullptr : hold_folder_of(from);
  PF_Status status = rename_new(to, aside);
  if (status == PF_OK && (status = rename_new(from, to)) != PF_OK) {
    put_back(aside, to);
  } else if (status == PF_OK) {
    const bool folder = target.is_dir && !target.is_link;
    if (folder)
      status = pfu_remove_folder_tree(aside);
    else
      status = target.is_dir ? pfu_rmdir_no_link(aside) : pfu_remove_file_no_link(aside);
    if (status != PF_OK && !folder && rename_new(to, from) == PF_OK)
      put_back(aside, to);
    else if (status != PF_OK)
      report_left(to, aside);
  }
  pfu_walk_folder_leave(source_held);
  pfu_walk_folder_leave(held);
  return status;
}

// pfu_move once the names are kept: the checks, then one rename or the
// steps through an aside.
static PF_Status checked_move(const char* from, const char* to, int32_t rename_arg, bool kept) {
  PF_Stat source, target;
  PF_Status status = pfu_stat(from, &source);
  if (status != PF_OK) return status;
  if (pfu_stat(to, &target) != PF_OK) return pfu_rename(from, to, rename_arg);
  // A change of letter case only renames the object itself.
  const int32_t same = same_entry(from, to);
  if (same == -1) return pfu_os_failure_status();
  if (same == 1) return pfu_rename(from, to, rename_arg);
  char from_abs[PFU_PATH_SIZE], to_abs[PFU_PATH_SIZE];
  if ((status = abs_path_form(from, from_abs)) != PF_OK || (status = abs_path_form(to, to_abs)) != PF_OK) return status;
  // One object under two names, or a folder holding the other: replacing
  // would lose what is being moved.
  const int32_t overlap = overlapping(from, to, from_abs, to_abs);
  if (overlap != 0) return overlap == 1 ? PF_INVALID_ARG : PF_NO_MEMORY;
  // A file over a file (or a link) is one atomic rename: the target stays
  // whole until the source takes its name, and a failed rename changes
  // nothing. A folder on either side cannot be renamed over: it goes aside.
  if (!source.is_dir && !(target.is_dir && !target.is_link)) return pfu_rename(from, to, rename_arg);
  return rename_over_aside(from, to, target, kept);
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
  // Each name is looked up once: the checks and every step act on the
  // entries found now.
  void* held = hold_and_keep(to);
  void* source_held = hold_and_keep(from);
  status = checked_move(from, to, rename_arg, held != nullptr && source_held != nullptr);
  pfu_walk_folder_leave(source_held);
  pfu_walk_folder_leave(held);
  return status;
}
