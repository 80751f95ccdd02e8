// Opening and closing the stream of a handle: files as C-library style
// streams or at the descriptor level, directory listings, the per-open
// stream block, and the count of open streams on remote drives.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

// Open flags looked at here; other bits go to the location unchanged.
#define PFA_OPEN_CREATE 0x100
#define PFA_OPEN_BINARY 0x8000

#ifdef __cplusplus
extern "C" {
#endif

// Version modes: 0 the handle's version, 1 the latest, 2 the next (writing
// only). Results are status codes; the handle is open exactly when 0.
int32_t pfa_fopen(pfa* h, int32_t version_mode, const char* mode);
int32_t pfa_open(pfa* h, int32_t version_mode, int32_t flags, int32_t permission);
int32_t pfa_open_dir_subset(pfa* dir, const char* pattern, void* arg, int32_t flags);
int32_t pfa_open_dir(pfa* dir);
// The next entry of an open listing into entry: 0; 5 when none is left; 11
// a bad handle or not a directory; 10 not open.
int32_t pfa_dir_read_next(pfa* dir, pfa* entry);

// Releases the converters (native first), the pivot and offsets and the
// block itself, and nulls *s.
void pfa_free_stream(pfa_stream** s);
// Attaches a new zero-filled block (binary 1) and marks the handle open;
// the block into *out when out is not null. 11 bad handle, 16 no memory.
int32_t pfa_attach_new_stream(pfa* h, pfa_stream** out);

// increment 1 counts an open stream on a remote drive, 0 uncounts a
// counted one.
void pfa_update_remote_count(pfa* h, int32_t increment);
int32_t pfa_get_remote_count(void);

// Starts an open directory listing again: 11 not a directory, 10 not open.
int32_t pfa_dir_restart(pfa* dir);
// Makes an open file unbuffered: 0, 11 a directory or bad handle, 10 not open.
int32_t pfa_unbuffer(pfa* h);
int32_t pfa_open_flags_binary(int32_t flags);
// "r", "w", "a", "r+", "w+", "a+" with 'b' added; other texts unchanged.
const char* pfa_binary_mode(const char* mode);

// 1 when the drive named by the letter is a remote drive.
int32_t nt_cache_drive_is_remote(char letter);

#ifdef __cplusplus
}
#endif
