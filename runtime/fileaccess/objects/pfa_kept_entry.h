// A name looked up once for a whole move: the folder that holds the entry
// held, and the entry's name kept there as the entry it names now.
#pragma once

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
// From before a move first looks at h to its end: the checks and every
// step find the entry h names now, never a twin whose name differs only in
// case that another process makes meanwhile (pfafs_walk_folder_keep). A
// folder that cannot be held (a link in its place) is not: the move goes
// by name there, as it did.
class PfaKeptEntry {
 public:
  explicit PfaKeptEntry(pfa* h);
  ~PfaKeptEntry();
  PfaKeptEntry(const PfaKeptEntry&) = delete;
  PfaKeptEntry& operator=(const PfaKeptEntry&) = delete;

 private:
  void* walk_ = nullptr;
};
#endif
