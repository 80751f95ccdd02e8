// Versions of a file name: the highest, all present, and opens by version.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileutil/fileutil.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pfa;

// The answer of the version look-ups when the versions cannot be known
// (the folder cannot be listed): below 1, so a caller that tests "< 1"
// for "no version" opens and renames nothing on it.
#define PRO_VERSION_UNKNOWN (-1)

// The highest version of a name: 0 when no file of it exists, 1 when only
// the plain name does, PRO_VERSION_UNKNOWN when its folder cannot be
// listed; dir (optional) is the directory to search, number passed on to
// its scan.
int32_t pro_get_highest_version_low(const char16_t* name, struct pfa* dir, int32_t number);
int32_t pro_get_highest_version(const char16_t* name);
int32_t pro_get_highest_version_mb(const char* name);
// The next free version of a name as pfa_resolve_version gives it (1 when
// none exists, 2 after the plain name alone); PRO_VERSION_UNKNOWN past
// the last version or when its folder cannot be listed.
int32_t pro_get_next_version(const char16_t* name);
// The count of versions present, and through versions a new xarray of them
// in ascending order (the plain name as 1), owned by the caller; null when
// there are none.
int32_t pro_get_all_versions(const char16_t* name, int16_t** versions);
// 1 when the name carries a version.
int32_t pro_spg_has_version(const char16_t* name);

// Opens version N (above 0), the version 0 resolves to (the next free one
// for "w", the highest for "r", else the highest or 1), or with a version
// below 0 the name as written. The file-name part is lower-cased; version
// 1 falls back to the plain name, then the whole path in lower case.
FILE* pro_spg_fopen(const char16_t* name, int32_t version, const char* mode);
FILE* pro_spg_fopen_mb(const char* name, int32_t version, const char* mode);
// Opens the highest version of a name without version for reading: the
// name opened into buffer, the version into *version (both optional).
FILE* pro_spg_try_rol_fopen(const char16_t* name, char16_t* buffer, int32_t* version);

#ifdef __cplusplus
}
#endif
