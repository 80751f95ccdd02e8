// Helpers the directory and file operations share. Internal to
// runtime/fileaccess.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Drops the handle's directory from the directory cache.
void pfa_drop_from_dir_cache(pfa* h);
// 1 when every entry of the tree is writable (made so with force, each
// entry's mode given back afterwards); 0 otherwise.
int32_t pfa_tree_passes_removal(pfa* dir, int32_t force);

#ifdef __cplusplus
}
#endif
