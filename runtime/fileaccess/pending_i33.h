// Functions of other branches that this one calls before they land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

pfa* pfa_new_containing_dir(pfa* h);
int32_t pfafs_net_enum_possible(const char* text);
int32_t pfafs_make_dir(pfa* h);
int32_t pfafs_remove_dir(pfa* h);
int32_t pfafs_move_dir(pfa* h, pfa* target);
int32_t pfafs_rename_file(pfa* h, void* old_name, void* new_name);
int32_t pfafs_delete_file(pfa* h);
int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out);

#ifdef __cplusplus
}
#endif
