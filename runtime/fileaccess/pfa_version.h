// Versions of a handle's file as its location or directory knows them,
// and the version a handle is set to by mode.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The highest version a file can have (the handle keeps 16 bits).
#define PFA_VERSION_MAX 32767

// The version the handle resolves to under the mode (0 the handle's own,
// 1 the latest, 2 the next) into *out: 0; 2 when none exists; 6 for the
// next one past PFA_VERSION_MAX; 7 when the directory cannot be listed; 9
// for a null output or another mode; 11 for an invalid handle.
int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* out);
// Base name, extension and type of `from` into `to`, with `from`'s version
// (mode 0) or the one resolved at `to`; 11 and `to` unchanged when the
// name does not fit there.
int32_t pfa_copy_type_and_version(pfa* from, pfa* to, int32_t version_mode);
// The same for a name ("name.ext") in a directory handle, the location
// asked first when ask_location is non-zero; the directory is listed and
// closed again.
int32_t pfa_find_version_in_dir(pfa* dir, const char* name, int32_t mode, int32_t* number, int32_t ignored,
                                int32_t ask_location);
// Every version present (0 for the plain name) in a new xarray of ints, in
// listing order, the case-free matches after the exact ones on a location
// that ignores case; the count, -1 on failure.
int32_t pfa_get_versions(pfa* h, int32_t** list);

// Told, for each entry of a listing, its version as an exact-case match of
// the text and as a case-free one (-1 when it is no version of the text).
typedef void (*pfa_version_visit_fn)(int32_t exact, int32_t nocase, void* data);
// Visits every entry of the open directory; the read's last status (5).
int32_t pfa_visit_versions(pfa* dir, const char* text, pfa_version_visit_fn callback, void* data);
// The version that the rest of an entry name after the file's name gives:
// 0 for nothing, N for ".N" written as a 16-bit decimal without leading
// zeros, else -1.
int32_t pfa_version_suffix(const char* rest);

// The handle's version set to the one the mode resolves (the location
// asked first); the number into *out when given. 9 for a bad handle.
int32_t pfa_set_version_by_mode(pfa* h, int32_t mode, int32_t* out);
int32_t pfa_set_latest_version(pfa* h, int32_t* out);
int32_t pfa_set_next_version(pfa* h);
// 1 when the two handles name the same version under their locations'
// versioning, else 0.
int32_t pfa_same_version(pfa* first, pfa* second);
// Turns the handle's version into an existing one: 0 takes the latest, -n
// the n-th below the latest, a missing 1 the plain file. 2 when none fits.
int32_t pfa_resolve_version_spec(pfa* h);
// Gives a handle without string version its location's latest one.
int32_t pfa_set_version_if_missing(pfa* h);

#ifdef __cplusplus
}
#endif
