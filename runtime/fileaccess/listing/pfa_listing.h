// The directory listings and the listing cache.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Closes an open handle: 0, 10 when it is not open, 11 when invalid.
int32_t pfa_close(pfa* h);
// The names of a directory's entries matching the pattern appended to a
// growable array of heap wide strings: the number of entries, 0 on failure.
int32_t pfa_list_dir_wnames(const char16_t* dir, const char16_t* pattern, int32_t name_flags, char16_t*** array);
int32_t pfa_list_dir_wnames_low(const char16_t* dir, const char16_t* pattern, int32_t name_flags, int32_t scan_mode,
                                char16_t*** array, int32_t pattern_flag);
// Fills the set from a comma-separated wide list; 0. Items of 32 or more
// characters, and whatever does not fit the 1024-byte narrow list, are
// skipped with a report. free releases the arrays; 0.
int32_t pfa_pattern_set_build(const char16_t* list, int32_t version_mode, int32_t version, pfa_pattern_set* set);
int32_t pfa_pattern_set_free(pfa_pattern_set* set);
int32_t pfa_open_dir_subset(pfa* dir, const char* pattern, void* arg, int32_t flags);
int32_t pfa_open_dir(pfa* dir);
// The next entry of an open listing into entry: 0; 5 when none is left; 11
// a bad handle or not a directory; 10 not open.
int32_t pfa_dir_read_next(pfa* dir, pfa* entry);
// increment 1 counts an open stream on a remote drive, 0 uncounts a
// counted one.
void pfa_update_remote_count(pfa* h, int32_t increment);
int32_t pfa_get_remote_count(void);
// 1 when the drive named by the letter is a remote drive.
int32_t nt_cache_drive_is_remote(char letter);
// Directory listings of types 1 and 4: open answers 19 (usable, not to be
// cached); read_next gives 5 at the end; close frees the listing.
int32_t pfafs_dir_open(pfa* h, pfa_stream* s, void* location, void* pattern, void* times, int32_t flags);
int32_t pfafs_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg, int32_t flags);
int32_t pfafs_dir_close(pfa* h, pfa_stream* s);

#ifdef __cplusplus
}
#endif
