// Directory scans: a directory turned into a counted array of entry
// handles, filtered by kind, name patterns and version, optionally sorted
// and merged to the latest version of each name; the wildcard search of
// the Windows location as a pseudo directory.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"

// Scan flags.
#define PFA_SCAN_PRINT 0x1
#define PFA_SCAN_FILES 0x2
#define PFA_SCAN_DIRS 0x4
#define PFA_SCAN_SORT 0x8
#define PFA_SCAN_KEEP_OPEN 0x10
#define PFA_SCAN_SPLIT_INSTANCES 0x20
#define PFA_SCAN_NO_CASE 0x40
#define PFA_SCAN_LATEST 0x80
#define PFA_SCAN_TELL_DIR 0x100
#define PFA_SCAN_ENTRY_HANDLE 0x200
#define PFA_SCAN_STRING_VERSIONS 0x800
#define PFA_SCAN_CALLER_OWNS 0x1000

// What a scan tells its listing filter.
typedef struct pfa_scan_state {
  int32_t flags;
  const pfa_pattern_set* patterns;
} pfa_scan_state;

#ifdef __cplusplus
extern "C" {
#endif

// The entries of the directory into *count and *array. Without 0x1000 they
// belong to the scan pool and stay valid until the next such scan; with it
// the caller owns the array and the handles (pfa_free_handle_list). 9 for
// a null output, 3 when the listing cannot be opened, 1 on a broken sort
// tree, 16 (no entries) when memory runs out.
int32_t pfa_scandir(pfa* dir, int32_t flags, pfa_pattern_set* patterns, void* open_value, int32_t* count, pfa*** array);
int32_t pfa_scandir_wrap(pfa* dir, int32_t flags, pfa_pattern_set* patterns, int32_t* count, pfa*** array);
// Builds the pattern set from a comma-separated wide list, scans, frees
// the set.
int32_t pfa_scandir_patterns(pfa* dir, int32_t flags, const char16_t* patterns, int32_t* count, pfa*** array,
                             int32_t version_mode);
// The listing filter of a scan: 0 keeps the entry, 1 skips it.
int32_t pfa_scandir_filter(pfa* dir, const char* name, int32_t is_dir, void* scan, int32_t unused);

// Orders of entries: directories after files, then names compared as base
// name, '.', extension (folded when the handle's case rule folds).
int32_t pfa_compare_entry_names(const pfa* first, const pfa* second);
// Equal names: by private part, else by version; 0 reports a duplicate.
int32_t pfautl_comp_all_versions(const void* first, const void* second);
int32_t pfautl_comp_string_versions(const void* first, const void* second);
// Equal names of two files: the entry in the tree keeps the higher
// version and the new one is refused.
int32_t pfa_scandir_merge_latest(const void* in_tree, const void* added);
int32_t pfa_sort_by_version(pfa** array, int32_t count);

// Frees every non-null handle of an xarray of handles and the array; 0.
int32_t pfa_free_handle_list(pfa** list);

#ifdef __cplusplus
}
#endif
