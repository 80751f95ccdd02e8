// The directory-listing cache, as the openers see it: asking it for a
// listing, offering it one, and dropping the listing of the directory that
// holds a name whenever that directory changes.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the cache knows the directory, else 0; *lent gets a listing lent
// to asker (null when none), *index the entry (-1 when not in the index).
// giving_back 1 returns a borrowed listing, drop 1 drops the entry.
int32_t pfa_dir_from_cache(const char* dir, pfa** lent, int32_t* index, int32_t giving_back, pfa* asker, int32_t drop);
// Offers the listing that h has just opened (open_result 0 or 19).
void pfa_add_dir_to_cache(const char* dir, pfa* h, int32_t open_result);
// Drops the listing of the directory that holds the named file or directory.
void pfa_dir_cache_uncache_dir(const char* name);
// The write-test answer of a cached directory: set answers 1 when the
// directory is cached (the answer stored), else 0; get answers -1 (not yet
// tested, or not cached), 0 or 1.
int32_t pfa_dir_cache_set_writable(const char* dir, int32_t answer);
int32_t pfa_dir_cache_get_writable(const char* dir);

#ifdef __cplusplus
}
#endif
