// Whole-object operations on handles: directories made, deleted, moved and
// copied as trees; files renamed, deleted, copied and moved by version;
// temporary names; streams copied.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the directory and its missing parents: 12 when it exists, 7 when
// the parent is not writable, 9 for a handle that is no directory.
int32_t pfa_make_dir(pfa* h);
// A new temporary directory, mode 0700.
int32_t pfa_make_temp_dir(pfa* h);
// Refuses the current directory, a root and an open handle (8); with
// recursive the whole tree must be removable before anything goes (7).
int32_t pfa_delete_dir(pfa* h, int32_t recursive, int32_t itself, int32_t force);
// Mode 0 moves, 1 copies; a target that exists receives the source inside
// it. A failed copy removes what it made.
int32_t pfa_move_or_copy_dir(pfa* source, pfa* target, int32_t mode);
int32_t pfa_copy_dir(pfa* source, pfa* target);
// Mode 0 plain, 1 the latest version, 2 to the next free version of the
// new name, 3 every version.
int32_t pfa_rename_file(pfa* h, const char* new_name, int32_t mode);
// Turns the chunk of *count bytes into the bytes to write (in place).
typedef int32_t (*pfa_copy_filter_fn)(char* chunk, int32_t* count);
// Copies an open source to an open target in chunks of the source's size
// (4 KiB to 4 MiB) and closes the source.
int32_t pfa_copy_stream(pfa* source, pfa* target, pfa_copy_filter_fn filter);
int32_t pfa_copy_open_streams(pfa* source, pfa* target);
int32_t pfa_truncate_file(pfa* h, int32_t length);

#ifdef __cplusplus
}
#endif
