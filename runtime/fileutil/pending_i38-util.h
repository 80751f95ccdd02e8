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

#ifdef __cplusplus
}
#endif
