// Helpers the directory and file operations share. Internal to
// runtime/fileaccess.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// How a walk over an open directory's listing ended, after `entries`
// entries and the read answer `read`: 0 at the end of a listing that can
// be trusted; the read's failure when it was cut short; 7 when nothing was
// listed in a folder the caller may not read.
int32_t pfa_listing_end(pfa* dir, int32_t read, int32_t entries);
// Drops the handle's directory from the directory cache.
void pfa_drop_from_dir_cache(pfa* h);
// 0 when every entry of the tree is writable (made so with force, each
// entry's mode given back afterwards); 7 when one is not; else the failure
// of a listing of the tree that could not be read whole.
int32_t pfa_tree_removal_status(pfa* dir, int32_t force);
// The same as 1 (the tree passes) or 0.
int32_t pfa_tree_passes_removal(pfa* dir, int32_t force);
// pfa_access(entry, 2) of an entry a walk just read from a listing, whose
// attributes (pfafs_dir_last_attributes) stand for the entry's status, so
// that it is not read again by name; *folder (-1 at the start of each
// listing) keeps the test of the folder listed, the same for each of its
// entries. Elsewhere, or without attributes, pfa_access itself.
int32_t pfafs_listed_write_access(pfa* entry, uint32_t attributes, int32_t* folder);

// A folder a call made, by its device and inode.
typedef struct PfaFolderId {
  uint64_t device;
  uint64_t inode;
} PfaFolderId;

#ifdef __cplusplus
}

#include <unordered_set>

// The files and folders a call made, by the identity each had when made.
class PfaMadeSet {
 public:
  void note(const PfaFolderId& id);
  // The entry a walk of a made folder listed (name its full name).
  void note_entry(const char* name);
  bool holds(const PfaFolderId& id) const;

 private:
  struct Hash {
    size_t operator()(const PfaFolderId& id) const { return std::hash<uint64_t>()(id.inode ^ (id.device << 40)); }
  };
  struct Same {
    bool operator()(const PfaFolderId& a, const PfaFolderId& b) const {
      return a.device == b.device && a.inode == b.inode;
    }
  };
  std::unordered_set<PfaFolderId, Hash, Same> ids_;
};

// Removes what a call made of the tree at made (whose folder it made as
// id), level by level through each folder held open: every entry made
// noted, nothing else. A foreign entry stays, and so does every made
// folder above it; the folder itself goes only while its name still names
// it. PFA_E_NOT_ALLOWED when another folder stands at the name, or a
// foreign entry kept a folder.
int32_t pfa_remove_made_tree(pfa* made, const PfaFolderId& id, const PfaMadeSet& made_set);
#endif

#include "runtime/fileaccess/objects/pfa_walk.h"
