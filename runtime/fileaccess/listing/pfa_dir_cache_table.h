// Shared within the file access layer: the entries and index of the
// directory-listing cache, shared by its lookup, its modes and its drops.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

struct pfa_dir_cache_entry {
  char directory[PFA_NAME_SIZE];  // the key; empty in a free slot
  int32_t last_use;               // seconds; 0 when not lent since added
  pfa* dir_pfa;                   // the cache's own handle on the listing
  attr_list attrs;
  int32_t state;
  int32_t writable;  // -1 not tested, 0 no, 1 yes
};

// Entry states.
constexpr int32_t kDirCacheValid = 0;
constexpr int32_t kDirCacheNotCachable = PFA_E_NOT_CACHABLE;
constexpr int32_t kDirCacheFree = 10;
constexpr int32_t kDirCacheDrop = 11;
constexpr int32_t kDirCacheCheckOnce = 12;

// The maximum number of entries and the number of free slots.
extern int32_t g_pfa_dir_cache_max;
extern int32_t g_pfa_dir_cache_free;

// The entries (a growable array, null before the first insertion).
pfa_dir_cache_entry* pfa_dir_cache_entries();
int32_t pfa_dir_cache_count();
int32_t pfa_dir_cache_mode();
// The entry number of the directory in the index, or -1.
int32_t pfa_dir_cache_find(const char* dir);
// Empties entry i (closing its listing): 0, or the close's status with the
// entry left in place.
int32_t pfa_dir_cache_remove(int32_t i);
// At the module's tear-down: frees the array and the index when every entry
// is free.
void pfa_dir_cache_free_index();
// Frees the always-cached list.
void pfa_dir_cache_free_always();
// The clock the cache reads "now" from, in seconds; null restores the
// C library's.
typedef int32_t (*pfa_dir_cache_clock_fn)(void);
void pfa_dir_cache_set_clock(pfa_dir_cache_clock_fn clock);
// How a removal closes the kept listing: pfa_close, or a test's stand-in
// (null restores pfa_close).
typedef int32_t (*pfa_dir_cache_close_fn)(pfa* h);
void pfa_dir_cache_set_closer(pfa_dir_cache_close_fn close);
