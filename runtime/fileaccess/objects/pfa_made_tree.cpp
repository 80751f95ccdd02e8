// Removing what a call made of a tree, and only that: each entry is
// compared, in the folder held open, with the identities the call noted as
// it made them, so that another process's file or folder put inside the
// tree meanwhile stays, with every folder above it.
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_local_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

void PfaMadeSet::note(const PfaFolderId& id) {
  // Without memory the entry goes unnoted and a clean-up leaves it: one
  // file kept too many, none lost.
  try {
    ids_.insert(id);
  } catch (...) {
  }
}

void PfaMadeSet::note_entry(const char* name) {
  PfaFolderId id;
  if (pfafs_entry_identity(name, &id.device, &id.inode) == 1) note(id);
}

bool PfaMadeSet::holds(const PfaFolderId& id) const { return ids_.count(id) != 0; }

namespace {

int32_t remove_made(pfa* dir, const PfaMadeSet& made_set, const PfaFolderId* expected);

// An entry of a made folder goes when the call made it; else it stays
// (PFA_E_NOT_ALLOWED). The call makes no links.
int32_t remove_entry(pfa* dir, pfa* entry, const PfaMadeSet& made_set) {
  if (entry->obj_type == PFA_OBJ_UNKNOWN) pfa_resolve_entry_type(entry);
  if (pfa_entry_is_link(dir, entry)) return PFA_E_NOT_ALLOWED;
  char name[PFA_NAME_SIZE + 8];
  PfaFolderId id;
  if (pfa_get_full_name(entry, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  // Gone meanwhile: the folder's removal tells whether anything stays.
  if (pfafs_entry_identity(name, &id.device, &id.inode) != 1) return PFA_E_NO_ERROR;
  if (!made_set.holds(id)) return PFA_E_NOT_ALLOWED;
  if (entry->obj_type == PFA_OBJ_DIR) return remove_made(entry, made_set, nullptr);
  // A copy may have made it read-only.
  int32_t mode = 0;
  const bool opened = pfa_access(entry, 2) != 1 && pfa_get_mode(entry, &mode) == PFA_E_NO_ERROR &&
                      pfa_chmod(entry, 0777) == PFA_E_NO_ERROR;
  const int32_t status = pfa_delete_file(entry, 0);
  if (status != PFA_E_NO_ERROR && opened) pfa_chmod(entry, mode);
  return status;
}

// Empties the made folder through itself held open (expected: the
// identity it must have, else any the call made), then removes it while
// its name still names it. A folder that stays keeps its mode.
int32_t remove_made(pfa* dir, const PfaMadeSet& made_set, const PfaFolderId* expected) {
  const PfaHeldFolder held(dir);
  PfaFolderId now;
  if (!held.identity(&now) || !made_set.holds(now)) return PFA_E_NOT_ALLOWED;
  if (expected != nullptr && (now.device != expected->device || now.inode != expected->inode)) return PFA_E_NOT_ALLOWED;
  dir->flags |= PFA_FLAG_NO_LINK;
  int32_t mode = 0;
  const bool opened =
      pfa_access(dir, 2) != 1 && pfa_get_mode(dir, &mode) == PFA_E_NO_ERROR && pfa_chmod(dir, 0777) == PFA_E_NO_ERROR;
  int32_t result = pfa_open_dir(dir);
  if (result == PFA_E_NO_ERROR) {
    PfaLocal entry;
    int32_t read, entries = 0;
    while ((read = pfa_dir_read_next(dir, &entry)) == PFA_E_NO_ERROR) {
      ++entries;
      const int32_t status = remove_entry(dir, &entry, made_set);
      if (result == PFA_E_NO_ERROR) result = status;
    }
    const int32_t end = pfa_listing_end(dir, read, entries);
    pfa_close(dir);
    if (result == PFA_E_NO_ERROR) result = end;
  }
  // A foreign entry kept inside keeps the folder too.
  if (result == PFA_E_NO_ERROR) {
    result = pfaloc_call_F(dir, PfaRemoveDir);
    if (result == PFA_E_NO_ERROR) pfa_drop_from_dir_cache(dir);
  }
  if (result != PFA_E_NO_ERROR && opened) pfa_chmod(dir, mode);
  return result;
}

}  // namespace

int32_t pfa_remove_made_tree(pfa* made, const PfaFolderId& id, const PfaMadeSet& made_set) {
  return remove_made(made, made_set, &id);
}
