// Versions of a handle's file as its location or directory knows them,
// and the version a handle is set to by mode.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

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

#ifdef __cplusplus
extern "C" {
#endif

// Opening by name: pfa_fopen with the mode text and the version mode (4
// resolved first). The open handle, or null (nothing stays allocated).
pfa* pfa_open_name(const char* name, const char* mode, int32_t version_mode);
// Version modes of the openers: 0 as named, 1 latest, 2 next, 4 automatic.
// pfa_new_for_open resolves mode 4 in *version_mode.
pfa* pfa_new_for_open(const char* name, const char* mode, int32_t* version_mode);
pfa* pfa_open_name_auto(const char* name, const char* mode);
pfa* pfa_open_wname(const char16_t* name, const char* mode, int32_t version_mode);
pfa* pfa_open_wname_auto(const char16_t* name, const char* mode);
pfa* pfa_open_wname_any_case(const char16_t* name, const char* mode);
pfa* pfa_open_name_flags(const char* name, int32_t flags, int32_t permission, int32_t version_mode);
pfa* pfa_open_name_flags_auto(const char* name, int32_t flags, int32_t permission);
// A whole file into a byte array (xarray, element 1): a NUL is added unless
// the encoding is raw (-3). 0, 9 without an array address, 3 when no
// handle could be made, or the failing step's status.
int32_t pfa_read_whole_file(pfa* h, const char* mode, int32_t version_mode, char** array, int32_t* count,
                            int32_t* encoding);
int32_t pfa_read_named_file(const char* name, const char* mode, int32_t version_mode, char** array, int32_t* count,
                            int32_t* encoding);
int32_t pfa_read_named_wfile(const char16_t* name, const char* mode, int32_t version_mode, char** array, int32_t* count,
                             int32_t* encoding);
// Whole items read, 0 on any failure.
int32_t pfa_fread_items(void* buffer, int32_t size, int32_t count, pfa* h);
// The C library FILE of an open handle on a real file, or null.
// The C library FILE under an open handle of the file-system location or
// a pseudo file (a substitute's for a substituted handle), or null for a
// descriptor stream.
FILE* pfa_stream_file(const pfa* h);
int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* type, char16_t* base, char16_t* ext,
                        int32_t* version);
// A new handle for the file of an instance handle's generic, at its latest
// version or found by the library search in the handle's directory or the
// other of the workspace and common space; null when there is none.
pfa* pfa_new_generic_pfa(const pfa* h);
// A copy of the instance handle found by the library search in the
// workspace, then the common space, when the handle lies in either; the
// copy unchanged when it lies elsewhere; null when neither search finds it.
pfa* pfa_relocate_instance_pfa(const pfa* h);
// Version modes: 0 the handle's version, 1 the latest, 2 the next (writing
// only). Results are status codes; the handle is open exactly when 0.
int32_t pfa_fopen(pfa* h, int32_t version_mode, const char* mode);
int32_t pfa_open(pfa* h, int32_t version_mode, int32_t flags, int32_t permission);
// The name as a wide record: 0; 11 an invalid handle or null record; 6
// when a part does not fit its field (the record is then all empty).
int32_t pfa_get_name_record(pfa* h, pfa_name_record* record);
// Host, device and path when host or device is given, else the location
// from the path text; then base name, extension and version. A status.
int32_t pfa_set_from_name_record(pfa* h, const pfa_name_record* record);
// The open handles of "stdio://out" and "stdio://err": each made on its
// first call, opened again when it has been closed; null when it cannot be
// made. Their text goes to the console's standard output and standard
// error; closing one never closes that stream. The handles live until the
// program or the module ends.
pfa* pfa_stdout(void);
// The open handle of "stdio://in" (the process's standard input), made
// once and opened again when it has been closed; null when it cannot be.
pfa* pfa_stdin(void);
pfa* pfa_stderr(void);
// Opening. Names are narrow Windows names. Results are status codes: 18
// when the process has no descriptor left (reported), 1 for another
// failure, 4 when the name cannot be built. The methods keep the exact
// prototypes of their calling sequences, since the registry calls them
// through those: texts, buffers and outputs come as void*. The name
// buffer takes 260 bytes; mode is text.
int32_t pfafs_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfafs_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                    int32_t dependency, int32_t hint_flags);
int32_t pfafs_unc_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfafs_unc_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                        int32_t dependency, int32_t hint_flags);
int32_t pfafs_open_low(pfa* h, pfa_stream* s, const char* name, int32_t flags, int32_t permission);
int32_t pfafs_os_open(const char* name, int32_t flags, int32_t permission);
// name_form 1: the OS name, 0: the full name.
int32_t pfafs_fopen_low(pfa* h, pfa_stream* s, char* name_out, const char* mode, int32_t ignored, int32_t name_form);
FILE* pfalangwrap_fopen(const char* name, const char* mode);
// fopen through the port table; a mode that does not begin with 'r' or
// 'R' drops the name's directory from the directory cache, except inside a
// nested call. The stream, or null.
FILE* pfafs_fopen_and_invalidate(const char* name, const char* mode);
// Registers the stream methods of types 1, 4 and 8 into the open types
// (called by the built-in registration).
void pfafs_register_stream_methods(int32_t type);

#ifdef __cplusplus
}
#endif
