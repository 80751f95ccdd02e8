// The directory-listing cache: open listings kept after their reader has
// finished, keyed by the directory's name, lent to the next reader of the
// same directory, checked with the location or dropped, evicted least
// recently used at the maximum size, and dropped by every writer whose
// change touches the directory.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the cache knows the directory, else 0; *lent gets a listing lent
// to asker (null when none), *index the entry (-1 when not in the index).
// giving_back 1 returns a borrowed listing, drop 1 drops the entry.
int32_t pfa_dir_from_cache(const char* dir, pfa** lent, int32_t* index, int32_t giving_back, pfa* asker, int32_t drop);
// Offers the listing that h has just opened (open_result 0 or 19).
void pfa_add_dir_to_cache(const char* dir, pfa* h, int32_t open_result);
// The maximum number of entries (256 at start): set from the number a wide
// text begins with (the first argument is not used), the previous maximum
// returned.
int32_t set_dir_cache_max(int32_t unused, const char16_t* text);
int32_t pfa_get_dir_cache_max(void);
// Cache mode 0 checks kept listings with the location before lending them,
// any other value trusts them: the previous mode.
int32_t pfa_set_dir_cache_mode(int32_t mode);
// Directories whose listings are cached and lent without the location's
// checks. Adding returns 1; the test answers 1 for a listed directory.
int32_t pfa_dir_cache_add_always(const char* name);
int32_t pfa_dir_cache_is_always(const char* dir);
// The trace switch, read once from "___DIR_CACHE_DEBUG": on unless unset or
// its first character is 'f' or 'F'.
int32_t pfa_dir_cache_debug_on(void);
// The value slot of key in the cached directory's attached data, null when
// the directory is not cached.
void** pfa_dir_cache_attr_slot(pfa* dir, int32_t key, int32_t add);
// The cached answer of the write test: set (1 when cached, else 0) and read
// (-1 not tested or not cached).
int32_t pfa_dir_cache_set_writable(const char* dir, int32_t answer);
int32_t pfa_dir_cache_get_writable(const char* dir);
// The cache's key of the handle's directory text (the file-system
// location's in mixed case): a status.
int32_t pfa_get_dir_cache_name(const pfa* h, char* buf);
// Drops the listing of the directory that holds the named file or directory.
void pfa_dir_cache_uncache_dir(const char* name);
// The same for a handle: a directory's parent, a file's directory. 0.
int32_t pfa_dir_cache_uncache_pfa(pfa* h);
// Drops by directory text: null, empty or ".\\" is the current directory;
// other relative texts are made absolute first. 0.
int32_t pfa_dir_cache_uncache_path(const char* dir);
int32_t pfa_dir_cache_drop(const char* dir);

#ifdef __cplusplus
}
#endif

// Drops the listings that the writers below the cache changed since the
// last lookup (runtime/fileaccess/changes): every lookup of the cache makes
// it first, so a kept listing is never lent past a change a writer noted.
void pfa_dir_cache_take_changes();
// While the write test's probe file is made and deleted in dir, drops of
// dir's listing are ignored: the probe leaves the directory as it found it,
// and the listing's entry is where the test's answer is kept. Null ends
// the hold.
void pfa_dir_cache_hold(const char* dir);
void pfa_dir_cache_release();
