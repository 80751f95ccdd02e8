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

#ifdef __cplusplus
}
#endif
