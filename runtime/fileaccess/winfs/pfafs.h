// The built-in Windows location: the standard file system (type 1), UNC
// shares (type 4) and the three standard streams (type 8). How each claims
// a text name and splits it into host, device and path, the positions and
// cookie copy of its streams, and the methods of the standard streams; its
// other methods are declared with the services they belong to, and its
// registration with the layer's set-up.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

// Host and device words are shorter than this.
#define PFAFS_WORD_SIZE 32

#ifdef __cplusplus
extern "C" {
#endif

// Name claims (method PfaClaimLocation): the handle, the name text, a
// pointer to the name's first ':' or null, and an optional 16-bit count.
// 0 claims the name, sets host, device and path, and sets the count to the
// length of the location prefix; 9 declines.
int32_t pfafs_claim_location(pfa* h, void* name, void* colon, void* count);
int32_t pfaunc_claim_location(pfa* h, void* name, void* colon, void* count);
int32_t pfastdio_claim_location(pfa* h, void* name, void* colon, void* count);
// The directory split shared by types 1 and 4: the text from the cursor
// is split into a directory, stored as the path, and a file part whose
// position in the name goes to the count (when one is given). 0, or 9
// when the directory does not fit.
int32_t pfafs_claim_path(pfa* h, const char* name, int32_t cursor, int16_t* count);

int32_t pfastdio_location_string(pfa* h, void* buf, void* len, int16_t size);

// Copies the path into out (260 bytes) and cuts the last element at its
// second '.', so "a.prt.3" becomes "a.prt": 1; 0 for a null argument.
int32_t pfafs_strip_version(const char* path, char* out);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The position (an int32_t) goes by address both ways.
int32_t pfafs_get_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_set_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_rewind(pfa* h, pfa_stream* s);
int32_t pfafs_unwind(pfa* h, pfa_stream* s);
int32_t pfafs_fseek(pfa* h, pfa_stream* s, void* buffer, int32_t ignored, int32_t offset, int32_t size);
// Copies bytes up to a two-byte cookie: 0 on the cookie (or a zero byte),
// 2 with the int32_t *no_cookie 1 at the end of the source, 1 on a write
// error.
int32_t pfafs_copy_thru_cookie(pfa* h, pfa_stream* s, pfa* target, pfa_stream* t, void* cookie, void* no_cookie);
// The pseudo files (type 8).
FILE* pfastdio_get_file(const pfa* h);
int32_t pfastdio_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                       int32_t dependency, int32_t hint_flags);
int32_t pfastdio_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfastdio_close(pfa* h, pfa_stream* s);
int32_t pfastdio_access(pfa* h, int32_t mode, int32_t ignored);
int32_t pfastdio_dir_open(pfa* h, pfa_stream* s, void* dir_name, void* pattern, void* arg, int32_t flags);
// The filter is called with the name, 0 (not a directory) and its argument;
// a non-zero answer rejects the entry.
int32_t pfastdio_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg, int32_t flags);
int32_t pfastdio_dir_close(pfa* h, pfa_stream* s);

#ifdef __cplusplus
}
#endif
