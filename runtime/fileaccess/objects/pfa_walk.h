// What a tree walk over a directory's listing uses to act on the folder it
// listed and never on another found at its name: the folder held, and
// each entry marked when the listing saw no link there.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

struct PfaFolderId;

#ifdef __cplusplus
// Whether the entry just read from the open directory is a link, as its
// listing saw it (asked of the disk only where the listing cannot tell).
// An entry that is no link is marked PFA_FLAG_NO_LINK, so that the
// location refuses to follow a link put in its place before the walk acts
// on it.
bool pfa_entry_is_link(pfa* dir, pfa* entry);

// A walk's directory held from before its listing is opened until the walk
// has acted on its entries (and removed it): the listing and the acts read
// and change the folder held, never its name again
// (pfafs_walk_folder_enter).
class PfaHeldFolder {
 public:
  explicit PfaHeldFolder(pfa* dir);
  ~PfaHeldFolder();
  // The held folder's identity; false when it holds none.
  bool identity(struct PfaFolderId* id) const;
  PfaHeldFolder(const PfaHeldFolder&) = delete;
  PfaHeldFolder& operator=(const PfaHeldFolder&) = delete;

 private:
  void* walk_ = nullptr;
};
#endif
