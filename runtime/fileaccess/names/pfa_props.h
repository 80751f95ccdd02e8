// File properties of a handle through its location: access, times, mode,
// size, owners, free space, hiding and read-only state. Bad handles give
// 11 (the access tests 0).
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// pfa_access with Windows critical-error boxes off for the call.
int32_t pfa_access_quiet(pfa* h, int32_t mode);
int32_t pfa_get_file_time(pfa* h, void* access, void* modification, void* creation);
int32_t pfa_get_mode(pfa* h, int32_t* mode);
int32_t pfa_get_file_owners(pfa* h, char* owner, char* group, char* second_owner);
int32_t pfa_chmod(pfa* h, int32_t mode);
int32_t pfa_set_file_owners(pfa* h, const char* owner, const char* group);
int32_t pfa_get_avail_blocks(pfa* h, int32_t* blocks, int32_t* block_size);
// Free blocks (unsigned) times the block size; -1 first.
int32_t pfa_get_avail_bytes(pfa* h, double* bytes);
// 1 when the handle names a symbolic link (on the Windows location, a name
// whose attributes carry FILE_ATTRIBUTE_REPARSE_POINT), else 0: the tree
// walks remove a link as a link and never enter it. Other locations have
// no links.
int32_t pfa_is_link(pfa* h);
// Hides a dot-file (other names answer 1).
int32_t pfa_make_file_hidden(pfa* h);

#ifdef __cplusplus
}
#endif
