// Functions that the file utilities call and whose owners have not landed
// yet, declared with their final prototypes.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

pfa* pfa_new_dir_from_wname(const char16_t* name);
pfa* pfa_new_relative_wname(pfa* directory, const char16_t* name);
int32_t pfa_chdir(pfa* h);
int32_t pfa_get_mode(pfa* h, int32_t* mode);
int32_t pfa_chmod(pfa* h, int32_t mode);
int32_t pfa_get_file_owners(pfa* h, char* owner, char* group, char* second_owner);
int32_t pfa_set_file_owners(pfa* h, const char* owner, const char* group);
int32_t pfa_make_dir(pfa* h);
int32_t pfafs_get_file_attributes(const char* path);
char* pfafs_tempnam(const char* directory, const char* prefix);

#ifdef __cplusplus
}
#endif
