// Making directories (with their missing parents) and temporary
// directories, and deleting directory trees: the whole tree must pass the
// removal check before anything is deleted. A link is removed as a link and
// never entered, nor its mode changed: what it points at may lie outside
// the tree, or hold the tree itself.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/files/reparse.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_local_handle.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

constexpr int32_t kTraceMode = 9998;

void trace(const char* name, const char* text) {
  if (is_debug_mode_on(kTraceMode) != 0) dbg_info_msg(name, "%s", text);
}

// The entry just read from dir made a typed handle of its own: a listing
// that saw whether it is a folder tells, so the disk is not asked again.
void type_entry(pfa* dir, pfa* entry) {
  if (entry->obj_type != PFA_OBJ_UNKNOWN) return;
  const int32_t is_dir = pfafs_dir_last_is_dir(dir);
  if (is_dir < 0)
    pfa_resolve_entry_type(entry);
  else
    pfa_typing_step(entry, is_dir != 0 ? PFA_PARSE_DIR : PFA_PARSE_NO_FOLDER, PFA_OBJ_UNKNOWN);
}

int32_t delete_tree(pfa* dir, bool itself, int32_t force);

// Removes a link itself: a link to a directory as a directory, any other
// as a file.
int32_t remove_link(pfa* link) {
  if (link->obj_type != PFA_OBJ_DIR) return pfa_delete_file(link, 0);
  const int32_t status = pfaloc_call_F(link, PfaRemoveDir);
  if (status == PFA_E_NO_ERROR) pfa_drop_from_dir_cache(link);
  return status;
}

int32_t delete_entry(pfa* dir, pfa* entry, int32_t force, int32_t* folder_writable) {
  type_entry(dir, entry);
  if (pfa_entry_is_link(dir, entry)) {
    // The link goes from the folder the walk holds, as every entry does.
    entry->flags |= PFA_FLAG_NO_LINK;
    return remove_link(entry);
  }
  // Without force the removal check found every entry writable and made
  // none so; one that changed since fails its removal, and its mode stays.
  if (force != 0 && pfafs_listed_write_access(entry, pfafs_dir_last_attributes(dir), folder_writable) != 1)
    pfa_chmod(entry, 0777);
  return entry->obj_type == PFA_OBJ_DIR ? delete_tree(entry, true, force) : pfa_delete_file(entry, 0);
}

// Deletes what the directory holds, and the directory when asked. An entry
// that cannot go does not stop the others: the tree shrinks as far as it
// can, and the first failure (a listing that could not be read included)
// is the answer, so that a tree left partly in place never reads as done.
int32_t delete_tree(pfa* dir, bool itself, int32_t force) {
  const PfaHeldFolder held(dir);
  int32_t result = pfa_open_dir(dir);
  if (result != PFA_E_NO_ERROR) return result;
  PfaLocal entry;
  int32_t read, entries = 0, folder_writable = -1;
  while ((read = pfa_dir_read_next(dir, &entry)) == PFA_E_NO_ERROR) {
    ++entries;
    const int32_t status = delete_entry(dir, &entry, force, &folder_writable);
    if (result == PFA_E_NO_ERROR) result = status;
  }
  const int32_t end = pfa_listing_end(dir, read, entries);
  pfa_close(dir);
  if (result == PFA_E_NO_ERROR) result = end;
  if (result == PFA_E_NO_ERROR && itself) {
    result = pfaloc_call_F(dir, PfaRemoveDir);
    if (result == PFA_E_NO_ERROR) pfa_drop_from_dir_cache(dir);
  }
  return result;
}

// The same directory by full name: on the Windows location as its lookup
// finds the names (another case of the name, folded as the lookup folds, is
// the directory; a twin whose name differs only in case is another one);
// elsewhere letter case ignored where the location ignores it. A name the
// lookup cannot read is taken as the same: the delete is refused.
bool same_directory(pfa* a, pfa* b) {
  if (a->loc_type != b->loc_type) return false;
  char x[PFA_NAME_SIZE + 8], y[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(a, x) != PFA_E_NO_ERROR || pfa_get_full_name(b, y) != PFA_E_NO_ERROR) return false;
  remove_dir_delim(x, 1);
  remove_dir_delim(y, 1);
  if (a->loc_type == PfaStdFilesystem) return pfu_same_entry(x, y) != 0;
  return pfa_loc_is_case_sensitive(a) != 0 ? strcmp(x, y) == 0 : btk_stricmp(x, y) == 0;
}

bool is_root(pfa* h) {
  if (h->loc_type != PfaStdFilesystem) return false;
  char path[PFA_NAME_SIZE] = {};
  pfa_get_dos_path(h, path);
  return path[0] == '\0' || (pfa_is_absolute(h) && strlen(path) < 2);
}

}  // namespace

bool pfa_entry_is_link(pfa* dir, pfa* entry) {
  entry->flags &= ~PFA_FLAG_NO_LINK;
  const uint32_t attributes = pfafs_dir_last_attributes(dir);
  const bool link = attributes != INVALID_FILE_ATTRIBUTES ? (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                                                          : pfa_is_link(entry) != 0;
  if (!link) entry->flags |= PFA_FLAG_NO_LINK;
  return link;
}

PfaHeldFolder::PfaHeldFolder(pfa* dir) {
  char name[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(dir, name) == PFA_E_NO_ERROR) walk_ = pfafs_walk_folder_enter(name);
}

PfaHeldFolder::~PfaHeldFolder() { pfafs_walk_folder_leave(walk_); }

bool PfaHeldFolder::identity(PfaFolderId* id) const {
  return pfafs_walk_folder_identity(walk_, &id->device, &id->inode) != 0;
}

extern "C" int32_t pfa_listing_end(pfa* dir, int32_t read, int32_t entries) {
  if (read != PFA_E_QUIT) return read;
  // A folder the caller may not read lists as empty: no entries and no read
  // access is a folder whose entries are unknown, not an empty one.
  if (entries == 0 && pfa_access(dir, 4) != 1) return PFA_E_NO_ACCESS;
  return PFA_E_NO_ERROR;
}

extern "C" void pfa_drop_from_dir_cache(pfa* h) {
  char name[PFA_NAME_SIZE] = {};
  if (pfa_get_dir_cache_name(h, name) == PFA_E_NO_ERROR) pfa_dir_cache_uncache_dir(name);
}

extern "C" int32_t pfa_tree_removal_status(pfa* dir, int32_t force) {
  // The modes below are read and changed in the folder listed.
  const PfaHeldFolder held(dir);
  int32_t status = pfa_open_dir(dir);
  if (status != PFA_E_NO_ERROR) return status;
  PfaLocal entry;
  int32_t read = PFA_E_QUIT, entries = 0, folder_writable = -1;
  while (status == PFA_E_NO_ERROR && (read = pfa_dir_read_next(dir, &entry)) == PFA_E_NO_ERROR) {
    ++entries;
    type_entry(dir, &entry);
    // Removing a link asks nothing of what it points at.
    if (pfa_entry_is_link(dir, &entry)) continue;
    status = pfafs_listed_write_access(&entry, pfafs_dir_last_attributes(dir), &folder_writable) == 1 ? PFA_E_NO_ERROR
                                                                                                      : PFA_E_NO_ACCESS;
    int32_t mode = 0;
    bool mode_read = false;
    if (status != PFA_E_NO_ERROR && force != 0) {
      mode_read = pfa_get_mode(&entry, &mode) == PFA_E_NO_ERROR;
      if (mode_read && pfa_chmod(&entry, 0777) == PFA_E_NO_ERROR) status = PFA_E_NO_ERROR;
    }
    if (status == PFA_E_NO_ERROR && entry.h.obj_type == PFA_OBJ_DIR) status = pfa_tree_removal_status(&entry, force);
    if (mode_read && (mode & 0777) != 0777) pfa_chmod(&entry, mode);
  }
  // A listing cut short leaves entries unchecked.
  if (status == PFA_E_NO_ERROR) status = pfa_listing_end(dir, read, entries);
  pfa_close(dir);
  return status;
}

extern "C" int32_t pfa_tree_passes_removal(pfa* dir, int32_t force) {
  return pfa_tree_removal_status(dir, force) == PFA_E_NO_ERROR ? 1 : 0;
}

extern "C" int32_t pfa_make_dir(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (h->obj_type != PFA_OBJ_DIR) return PFA_E_INVALID_INPUT;
  trace("pfa_make_dir", "Creating a new directory on disk.");
  int32_t status = pfa_make_absolute(h);
  if (status != PFA_E_NO_ERROR) return status;
  if (pfa_access(h, 0) == 1) return PFA_E_EXIST;
  PfaLocal parent;
  status = pfa_get_parent_dir(h, &parent);
  if (status != PFA_E_NO_ERROR) return status;
  if (pfa_access(&parent, 0) != 1) {
    status = pfa_make_dir(&parent);
    if (status != PFA_E_NO_ERROR) return status;
  }
  if (pfa_access(&parent, 2) != 1) return PFA_E_NO_ACCESS;
  status = pfaloc_call_F(h, PfaMakeDir);
  if (status == PFA_E_NO_ERROR) pfa_drop_from_dir_cache(h);
  return status;
}

extern "C" int32_t pfa_make_temp_dir(pfa* h) {
  trace("pfa_make_temp_dir", "Creating a temp directory on disk.");
  // A name taken between the choice and the make (a file or link put
  // there, which the make reports as a plain failure) moves on to the
  // next one.
  int32_t status = PFA_E_ERROR;
  for (int32_t tries = 0; tries < PFA_TEMP_NAME_TRIES && status != PFA_E_NO_ERROR; ++tries) {
    status = pfa_make_temp_name(h, PFA_OBJ_DIR);
    if (status != PFA_E_NO_ERROR) return status;
    // Closed to others from the make itself: made open and closed after,
    // it would let another user put an entry in it in between.
    h->flags |= PFA_FLAG_OWNER_ONLY;
    status = pfa_make_dir(h);
    h->flags &= ~PFA_FLAG_OWNER_ONLY;
  }
  // Also for a location that cannot make it closed from the start; a link
  // put at the name since keeps the mode of what it points at.
  if (status == PFA_E_NO_ERROR) {
    h->flags |= PFA_FLAG_NO_LINK;
    status = pfa_chmod(h, 0700);
    h->flags &= ~PFA_FLAG_NO_LINK;
  }
  return status;
}

extern "C" int32_t pfa_delete_dir(pfa* h, int32_t recursive, int32_t itself, int32_t force) {
  PfaParsedForm parsed_h(h);
  h = parsed_h.h;
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_NOT_ALLOWED;
  trace("pfa_delete_dir", "Remove this directory.");
  pfa* cur = pfa_get_cur_dir();
  if (cur != nullptr && same_directory(h, cur)) {
    dbg_err_crash_fmt("pfa_delete_dir_low", "refusing to delete the working directory");
    return PFA_E_NOT_ALLOWED;
  }
  if (is_root(h)) {
    dbg_err_crash_fmt("pfa_delete_dir_low", "refusing to delete root dir");
    return PFA_E_NOT_ALLOWED;
  }
  // A link named itself goes as a link; emptying one would empty what it
  // points at.
  if (pfa_is_link(h) != 0) {
    if (itself == 0) return recursive != 0 ? PFA_E_NOT_ALLOWED : PFA_E_NO_ERROR;
    return remove_link(h);
  }
  if (force != 0 && pfa_chmod(h, 0777) != PFA_E_NO_ERROR) return PFA_E_NO_ACCESS;
  if (pfa_access(h, 2) != 1) return PFA_E_NO_ACCESS;
  if (recursive != 0) {
    const int32_t removable = pfa_tree_removal_status(h, force);
    if (removable != PFA_E_NO_ERROR) return removable;
    return delete_tree(h, itself != 0, force);
  }
  if (itself == 0) return PFA_E_NO_ERROR;
  const int32_t status = pfaloc_call_F(h, PfaRemoveDir);
  if (status == PFA_E_NO_ERROR && h->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(h);
  return status;
}

extern "C" int32_t pfa_remove_dir(pfa* h, int32_t recursive, int32_t force) {
  return pfa_delete_dir(h, recursive, 1, force);
}

extern "C" int32_t pfa_empty_dir(pfa* h, int32_t force) { return pfa_delete_dir(h, 1, 0, force); }
