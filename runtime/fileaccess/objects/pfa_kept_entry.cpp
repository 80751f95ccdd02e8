// A move's names looked up once (pfa_kept_entry.h).
#include "runtime/fileaccess/objects/pfa_kept_entry.h"

#include <stdint.h>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

// The constructor enters the folder holding h by its full name and keeps h's own name in that
// walk; the destructor leaves the walk, so the hold lasts as long as the object.
PfaKeptEntry::PfaKeptEntry(pfa* h) {
  pfa* parent = pfa_new_parent_dir(h);
  char name[PFA_NAME_SIZE + 8];
  if (parent != nullptr && pfa_get_full_name(parent, name) == PFA_E_NO_ERROR) walk_ = pfafs_walk_folder_enter(name);
  if (parent != nullptr) pfa_free_pro_file(&parent);
  uint64_t device, inode;
  // A folder that gives no identity is left at once, and the null walk_ skips the keep below.
  if (walk_ != nullptr && pfafs_walk_folder_identity(walk_, &device, &inode) == 0) {
    pfafs_walk_folder_leave(walk_);
    walk_ = nullptr;
  }
  if (walk_ != nullptr && pfa_get_full_name(h, name) == PFA_E_NO_ERROR) pfafs_walk_folder_keep(walk_, name);
}

PfaKeptEntry::~PfaKeptEntry() { pfafs_walk_folder_leave(walk_); }
