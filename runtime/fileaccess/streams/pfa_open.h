// Opening and closing the stream of a handle: files as C-library style
// streams or at the descriptor level, directory listings, the per-open
// stream block, and the count of open streams on remote drives.
// The functions of this kind that another service of the layer defines
// are declared in that service's header.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Open flags looked at here; other bits go to the location unchanged.
#define PFA_OPEN_CREATE 0x100
#define PFA_OPEN_BINARY 0x8000

#ifdef __cplusplus
extern "C" {
#endif

// Releases the converters (native first), the pivot and offsets and the
// block itself, and nulls *s.
void pfa_free_stream(pfa_stream** s);
// Attaches a new zero-filled block (binary 1) and marks the handle open;
// the block into *out when out is not null. 11 bad handle, 16 no memory.
int32_t pfa_attach_new_stream(pfa* h, pfa_stream** out);

// Starts an open directory listing again: 11 not a directory, 10 not open.
int32_t pfa_dir_restart(pfa* dir);
// Makes an open file unbuffered: 0, 11 a directory or bad handle, 10 not open.
int32_t pfa_unbuffer(pfa* h);
int32_t pfa_open_flags_binary(int32_t flags);
// "r", "w", "a", "r+", "w+", "a+" with 'b' added; other texts unchanged.
const char* pfa_binary_mode(const char* mode);

#ifdef __cplusplus
}
#endif
