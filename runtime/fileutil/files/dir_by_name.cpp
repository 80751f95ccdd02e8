// Directory operations by narrow name: replace one directory by another
// (the replaced one moved aside until the other is in), remove a
// directory or empty it.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_msg.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_kept_entry.h"
#include "runtime/fileaccess/objects/pfa_move_dir_to.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

constexpr int32_t kNoHandle = 9;
constexpr int32_t kNotFound = 2;

bool is_delim(char c) { return c == '\\' || c == '/'; }

// PFA_E_NOT_ALLOWED when the two directories are one, or one holds the
// other: by identity first (a link in a parent, a share spelling of a
// drive folder), then by their absolute names (on the Windows location as
// its lookup finds them, so that twins whose names differ only in case
// are two folders; elsewhere letter case ignored where the location
// ignores it); PFA_E_NO_ERROR when neither holds the other.
int32_t nesting_status(pfa* a, pfa* b) {
  char x[PFA_NAME_SIZE + 8], y[PFA_NAME_SIZE + 8];
  // A name that cannot be made absolute or built cannot be told apart.
  if (pfa_make_absolute(a) != PFA_E_NO_ERROR || pfa_make_absolute(b) != PFA_E_NO_ERROR ||
      pfa_get_full_name(a, x) != PFA_E_NO_ERROR || pfa_get_full_name(b, y) != PFA_E_NO_ERROR)
    return PFA_E_NOT_ALLOWED;
  remove_dir_delim(x, 1);
  remove_dir_delim(y, 1);
  const int32_t nested = pfu_nested_dirs(x, y);
  if (nested == PFU_IDENTITY_NO_MEMORY) return PFA_E_OUT_OF_MEMORY;
  if (nested == 1) return PFA_E_NOT_ALLOWED;
  if (a->loc_type != b->loc_type) return PFA_E_NO_ERROR;
  if (a->loc_type == PfaStdFilesystem) {
    const int32_t named = pfu_nested_names(x, y);
    if (named == PFU_IDENTITY_NO_MEMORY) return PFA_E_OUT_OF_MEMORY;
    return named == 0 ? PFA_E_NO_ERROR : PFA_E_NOT_ALLOWED;
  }
  const char* shorter = strlen(x) <= strlen(y) ? x : y;
  const char* longer = shorter == x ? y : x;
  const size_t n = strlen(shorter);
  const bool sensitive = pfa_loc_is_case_sensitive(a) != 0;
  if ((sensitive ? strncmp(shorter, longer, n) : btk_strnicmp(shorter, longer, n)) != 0) return PFA_E_NO_ERROR;
  const bool holds = longer[n] == '\0' || is_delim(longer[n]) || (n > 0 && is_delim(shorter[n - 1]));
  return holds ? PFA_E_NOT_ALLOWED : PFA_E_NO_ERROR;
}

// A handle for a new name beside the directory h, nobody can predict;
// null when none can be made.
pfa* aside_of(pfa* h) {
  char name[PFA_NAME_SIZE + 8], aside[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return nullptr;
  remove_dir_delim(name, 1);
  if (pfu_temp_sibling(name, aside, PFA_NAME_SIZE - 2) != 1) return nullptr;
  strcat(aside, "\\");
  return pfa_new_from_name(aside);
}

// Says where a directory stays when an undo of the replace cannot put it
// back: the caller hears the replace's first failure, this names the place.
void report_left(pfa* what, pfa* where) {
  char a[PFA_NAME_SIZE + 8], b[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(what, a) != PFA_E_NO_ERROR || pfa_get_full_name(where, b) != PFA_E_NO_ERROR) return;
  msg_report_level("dir_replace_by_name", 'A', "what was %s is now under %s", a, b);
}

// The aside back at to; where another process took that name meanwhile,
// under the first free name made from it ("<to> (2)" to "<to> (99)"), so
// that nothing the caller had stays under a temporary name. Where it could
// not go back, the place it is under is told.
void put_back(pfa* aside, pfa* to) {
  if (pfa_rename_dir(aside, to) == PFA_E_NO_ERROR) return;
  char name[PFA_NAME_SIZE + 8], kept[PFA_NAME_SIZE + 16];
  const bool taken = pfa_access(to, 0) == 1 && pfa_get_full_name(to, name) == PFA_E_NO_ERROR;
  if (taken) remove_dir_delim(name, 1);
  for (int n = 2; taken && n < 100; ++n) {
    if (snprintf(kept, sizeof kept, "%s (%d)\\", name, n) >= static_cast<int>(sizeof kept)) break;
    pfa* other = pfa_new_from_name(kept);
    if (other == nullptr) break;
    // A name made from the target's that is there too is passed by; any
    // other failure ends the search.
    const bool there = pfa_access(other, 0) == 1;
    const bool moved = !there && pfa_rename_dir(aside, other) == PFA_E_NO_ERROR;
    if (moved) report_left(to, other);
    pfa_free_pro_file(&other);
    if (moved) return;
    if (!there) break;
  }
  report_left(to, aside);
}

// The folder that holds h, held open (pfafs_walk_folder_enter) while the
// steps of a replace act in it: each move and the removal of the aside
// then work in that folder, whatever is renamed above it meanwhile. h's
// name is kept there as the entry it names now, so that once that entry
// is aside or gone the name finds no twin of another case. Null when it
// cannot be held; the steps then go by name.
void* hold_parent(pfa* h) {
  pfa* parent = pfa_new_parent_dir(h);
  char name[PFA_NAME_SIZE + 8];
  void* held =
      parent != nullptr && pfa_get_full_name(parent, name) == PFA_E_NO_ERROR ? pfafs_walk_folder_enter(name) : nullptr;
  if (parent != nullptr) pfa_free_pro_file(&parent);
  if (held != nullptr && pfa_get_full_name(h, name) == PFA_E_NO_ERROR) pfafs_walk_folder_keep(held, name);
  return held;
}

// The old directory takes the new one's place. The new one moves aside
// under a temporary name first, the old one moves in, and only then the
// aside goes: a failed move brings it back (beside its name, under one
// made from it, where another process took the name meanwhile), so the new
// directory's files are never lost. An aside that cannot be removed (a read-only file
// inside, a failing disk) undoes both moves: the new directory stays with
// what is left of its files, and no temporary name remains. Every step
// works in the new directory's folder held open; an undo that fails stops
// the undoing and names where the directory is.
int32_t replace_existing(pfa* from, pfa* to) {
  if (pfa_access(to, 2) != 1) return PFA_E_NO_ACCESS;
  pfa* aside = aside_of(to);
  if (aside == nullptr) return PFA_E_ERROR;
  void* held = hold_parent(to);
  void* source_held = hold_parent(from);
  int32_t status = pfa_rename_dir(to, aside);
  if (status == PFA_E_NO_ERROR) {
    status = pfa_move_dir_to(from, to);
    if (status != PFA_E_NO_ERROR) {
      put_back(aside, to);
    } else if ((status = pfa_remove_dir(aside, 1, 0)) != PFA_E_NO_ERROR) {
      // Renamed back where it came in by a rename; copied back where it
      // came from another location.
      int32_t back = pfa_rename_dir(to, from);
      if (back == PFA_E_NOT_ALLOWED) back = pfa_move_dir_to(to, from);
      if (back == PFA_E_NO_ERROR)
        put_back(aside, to);
      else
        report_left(to, aside);
    }
  }
  pfafs_walk_folder_leave(source_held);
  pfafs_walk_folder_leave(held);
  pfa_free_pro_file(&aside);
  return status;
}

}  // namespace

extern "C" int32_t dir_replace_by_name(const char* old_dir, const char* new_dir) {
  pfa* from = old_dir != nullptr ? pfa_new_from_name(old_dir) : nullptr;
  pfa* to = new_dir != nullptr ? pfa_new_from_name(new_dir) : nullptr;
  int32_t status = kNoHandle;
  if (from != nullptr && to != nullptr) {
    // Each name is looked up once: the checks and every step act on the
    // folders found now.
    const PfaKeptEntry kept_from(from), kept_to(to);
    // The new directory would take the old one with it when they are one
    // or the new one holds it, and the move cannot go into itself:
    // refused. A new directory that stays would take the old one inside:
    // nothing moves.
    if (pfa_access_low(from, 0, 0) != 1) {
      status = kNotFound;
    } else if ((status = nesting_status(from, to)) != PFA_E_NO_ERROR) {
      // Refused, or the question could not be asked.
    } else {
      // A target found missing is moved to, never into: a folder another
      // process puts at its name meanwhile stays whole.
      status = pfa_access_low(to, 0, 0) == 1 ? replace_existing(from, to) : pfa_move_dir_to(from, to);
    }
  }
  if (from != nullptr) pfa_free_pro_file(&from);
  if (to != nullptr) pfa_free_pro_file(&to);
  return status;
}

extern "C" int32_t dir_remove_ex(const char* name, int32_t force, int32_t recursive) {
  pfa* h = name != nullptr ? pfa_new_dir_from_name(name) : nullptr;
  if (h == nullptr) return 0;
  const int32_t status = pfa_remove_dir(h, recursive, force);
  pfa_dispose(&h);
  return status == 0 ? 1 : 0;
}

extern "C" int32_t dir_remove_by_name(const char* name, int32_t force) { return dir_remove_ex(name, force, 1); }

extern "C" int32_t dir_remove_by_name_w(const char16_t* name, int32_t force) {
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  if (name == nullptr || pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
  return dir_remove_by_name(narrow, force);
}

extern "C" int32_t dir_empty_by_name(const char* name, int32_t force) {
  pfa* h = name != nullptr ? pfa_new_dir_from_name(name) : nullptr;
  if (h == nullptr) return 0;
  const int32_t status = pfa_empty_dir(h, force);
  pfa_dispose(&h);
  return status == 0 ? 1 : 0;
}
